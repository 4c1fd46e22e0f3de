/*
 * Checks that the program's start opens its storage and that what is written outlives a restart. A
 * restart is played by start(): it empties the service locator, registers the documents folder and
 * runs StorageMgr::init, which puts the store into the locator. Init opens two table files and
 * leaves the others to their first use. That split decides how a broken file shows: one needed at
 * the start fails the start, while another fails just the writes to its table. The storages and
 * device info are used as the program would use them, over real files in a temporary folder.
 */
#include "api/ConnectionInfo.h"
#include "startup/StorageMgr.h"
#include "app/storage/ConnectionInfoStorage.h"
#include "core/KeyValueStore.h"
#include "core/KeyValueTable.h"
#include "core/PathProviderMgr.h"
#include "core/ServiceLocator.h"
#include "pipeline/SoundStorage.h"
#include "pipeline/ViewedItemsStorage.h"
#include "platform/DeviceInfoMgr.h"
#include "platform/ShownToastStorage.h"
#include "support/FakeDeviceInfoSource.h"
#include "support/FixedPathProviderMgr.h"
#include "support/RecordingLogger.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class StorageMgrTest : public ::testing::Test
{
protected:
    void SetUp() override { ServiceLocator::reset(); }
    // Drops the store, and with it the open files, before the temporary folder is removed.
    void TearDown() override { ServiceLocator::reset(); }

    // One start of the program as far as the store goes: a fresh locator,
    // the documents folder, StorageMgr::init.
    Outcome<> start(const QString &documents)
    {
        // Lets go of the previous store first, so that the new one reads the files instead of
        // sharing what is in memory. It also drops any logger that a test registered, so that has
        // to be done after start().
        ServiceLocator::reset();
        ServiceLocator::registerLazySingleton<PathProviderMgr>(
            [documents] { return std::make_shared<testsupport::FixedPathProviderMgr>(documents); });
        return QCoro::waitFor(StorageMgr::instance().init());
    }

    // Null means either that no store was registered, as after a failed start, or that the store
    // has no such table.
    static KeyValueTable *table(const QString &name)
    {
        auto store = ServiceLocator::tryGet<KeyValueStore>();
        return store ? store->table(name) : nullptr;
    }

    QTemporaryDir documents;
};

TEST_F(StorageMgrTest, OpensEveryTableInItsOwnFolder)
{
    const auto started = start(documents.path());
    ASSERT_TRUE(started.ok()) << started.error().value_or(QString()).toStdString();

    // The lookup itself opens a table that the start left closed, so this loop has to run before
    // the files are checked below.
    for (const QString &name : {QStringLiteral("key_value_box"), QStringLiteral("device_info"),
                                QStringLiteral("connection_info"), ViewedItemsStorage::tableName,
                                SoundStorage::metadataTableName, SoundStorage::audioDataTableName,
                                SoundStorage::dataStateTableName, ShownToastStorage::tableName})
        EXPECT_NE(table(name), nullptr) << name.toStdString();
    EXPECT_TRUE(table(QStringLiteral("key_value_box"))->keys().isEmpty());

    const QDir folder(documents.path() + QLatin1Char('/') + StorageMgr::folderName);
    for (const char *file : {"key_value_box.sqlite", "device_info.sqlite", "connection_info.sqlite",
                             "ReadItemsStorage.sqlite", "SoundStorage.sqlite", "sound_data_state.sqlite",
                             "shown_toasts.sqlite"})
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(QString::fromLatin1(file)))) << file;
    // Beside each open file stands its write-ahead log.
    const QStringList files = folder.entryList({QStringLiteral("*.sqlite")}, QDir::Files);
    // Eight tables but seven files, since sound metadata and sound audio share
    // SoundStorage.sqlite. The pattern ends in .sqlite, so the logs, whose names go on after it,
    // are not counted.
    EXPECT_EQ(files.size(), 7) << files.join(' ').toStdString();
}

// Start-up opens only the two tables it reads; the other files are made on
// their tables' first use, and what is written then is there after a restart.
TEST_F(StorageMgrTest, OpensTheOtherTablesOnFirstUseAndKeepsWhatIsWrittenThen)
{
    ASSERT_TRUE(start(documents.path()).ok());
    const QDir folder(documents.path() + QLatin1Char('/') + StorageMgr::folderName);
    // Entries come sorted by name, which is the order of the expected list.
    EXPECT_EQ(folder.entryList({QStringLiteral("*.sqlite")}, QDir::Files), (QStringList{QStringLiteral("connection_info.sqlite"),
                                                          QStringLiteral("device_info.sqlite")}));

    ASSERT_TRUE(QCoro::waitFor(SoundStorage::instance().setLastUpdateId(QStringLiteral("u-7"))).ok());
    ASSERT_TRUE(QCoro::waitFor(ViewedItemsStorage::instance().setViewed(QStringLiteral("n-1"), QDateTime::currentDateTime())).ok());
    EXPECT_TRUE(folder.exists(QStringLiteral("sound_data_state.sqlite")));
    EXPECT_TRUE(folder.exists(QStringLiteral("ReadItemsStorage.sqlite")));
    // Writing the update id touches only its own file. The sounds' file is made when metadata or
    // audio is first used, not when the SoundStorage class is.
    EXPECT_FALSE(folder.exists(QStringLiteral("SoundStorage.sqlite")));

    // The second start replaces the store, so the two values below are read from the files.
    ASSERT_TRUE(start(documents.path()).ok());
    EXPECT_EQ(QCoro::waitFor(SoundStorage::instance().getLastUpdateId()), QStringLiteral("u-7"));
    EXPECT_TRUE(QCoro::waitFor(ViewedItemsStorage::instance().isViewed(QStringLiteral("n-1"))));
}

// A table opened on first use that cannot be opened: the start goes on, the
// failure is logged once, its writes fail, and a later use opens it once
// the file is fixed.
TEST_F(StorageMgrTest, AFirstUseThatCannotOpenItsFileIsLoggedAndItsWritesFail)
{
    // The folder is made by hand before the first start, because the bad file has to be there
    // already.
    const QString folder = documents.path() + QLatin1Char('/') + StorageMgr::folderName;
    ASSERT_TRUE(QDir(documents.path()).mkdir(StorageMgr::folderName));
    QFile garbage(folder + QStringLiteral("/sound_data_state.sqlite"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The file needs content: SQLite takes an empty file for a new database, but refuses one that
    // does not begin with its header.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();

    // The bad file is not one of the two opened here, so the start still succeeds.
    ASSERT_TRUE(start(documents.path()).ok());
    auto logger = std::make_shared<testsupport::RecordingLogger>();
    // Registered after start(), which would have dropped it.
    ServiceLocator::registerSingleton<Logger>(logger);
    EXPECT_FALSE(QCoro::waitFor(SoundStorage::instance().setLastUpdateId(QStringLiteral("u-1"))).ok());
    // A second failed write returns its error again but adds nothing to the log, so a broken file
    // cannot flood it.
    EXPECT_FALSE(QCoro::waitFor(SoundStorage::instance().setLastUpdateId(QStringLiteral("u-2"))).ok());
    ASSERT_EQ(logger->records.size(), 1);
    EXPECT_EQ(logger->records.first().level, AppLogLevel::error);
    // The first argument names the table, which tells a reader of the log which file to look at.
    EXPECT_EQ(logger->records.first().messageArgs.value(0), SoundStorage::dataStateTableName);

    ASSERT_TRUE(QFile::remove(garbage.fileName()));
    // The earlier failure is not remembered for good: with the bad file gone, this use makes a new
    // one and the write goes through without a restart.
    ASSERT_TRUE(QCoro::waitFor(SoundStorage::instance().setLastUpdateId(QStringLiteral("u-3"))).ok());
    EXPECT_EQ(QCoro::waitFor(SoundStorage::instance().getLastUpdateId()), QStringLiteral("u-3"));
}

TEST_F(StorageMgrTest, ConnectionInfoIsEmptyOnTheFirstStartAndEqualAfterARestart)
{
    ASSERT_TRUE(start(documents.path()).ok());
    // An empty table reads as a default ConnectionInfo, not as an error. Each call makes a new
    // ConnectionInfoStorage, so what it returns comes from the store and not from the object that
    // saved it.
    EXPECT_EQ(ConnectionInfoStorage().connectionInfo(), ConnectionInfo());

    // Each field gets a different value, so two fields swapped on the way to the table or back
    // would show.
    ConnectionInfo saved;
    saved.hostname = QStringLiteral("hospital.example");
    saved.mqttUrl = QStringLiteral("tls://hospital.example:8883");
    saved.loggingUrl = QStringLiteral("https://hospital.example/logging");
    saved.notificationUrl = QStringLiteral("https://hospital.example/notification");
    saved.unifiedConsumerUrl = QStringLiteral("https://hospital.example/consumer");
    saved.authenticationUrl = QStringLiteral("https://hospital.example/usermanagement");
    saved.topologyUrl = QStringLiteral("https://hospital.example/topology");
    saved.historyUrl = QStringLiteral("https://hospital.example/history");
    saved.resourceUrl = QStringLiteral("https://hospital.example/resource");
    saved.patientManagementUrl = QStringLiteral("https://hospital.example/patient");
    saved.healthMonitorUrl = QStringLiteral("https://hospital.example/health");
    ASSERT_TRUE(QCoro::waitFor(ConnectionInfoStorage().saveConnectionInfo(saved)).ok());
    EXPECT_EQ(ConnectionInfoStorage().connectionInfo(), saved);

    ASSERT_TRUE(start(documents.path()).ok());
    const ConnectionInfo restored = ConnectionInfoStorage().connectionInfo();
    EXPECT_EQ(restored, saved);
    // Equal values have to give equal hashes, or a lookup by hash would miss the restored one.
    EXPECT_EQ(qHash(restored), qHash(saved));
    EXPECT_EQ(table(QStringLiteral("connection_info"))->get(QStringLiteral("authenticationUrl")),
              QVariant(saved.authenticationUrl));
    // One key for each field: the host name and ten URLs.
    EXPECT_EQ(table(QStringLiteral("connection_info"))->keys().size(), 11);

    // A new configuration replaces the old one whole.
    ConnectionInfo next;
    // Only the host name is set. The ten URLs of the first configuration must not show through the
    // empty fields; a save that skipped empty values would mix two servers.
    next.hostname = QStringLiteral("other.example");
    ASSERT_TRUE(QCoro::waitFor(ConnectionInfoStorage().saveConnectionInfo(next)).ok());
    ASSERT_TRUE(start(documents.path()).ok());
    EXPECT_EQ(ConnectionInfoStorage().connectionInfo(), next);
}

TEST_F(StorageMgrTest, AGeneratedDeviceIdSurvivesARestart)
{
    auto source = std::make_shared<testsupport::FakeDeviceInfoSource>();
    // With no machine id to be had, the id has to be generated. The same failing source serves
    // both starts, so the second can match only by reading the stored id.
    source->identifier = Outcome<QString>::failure(QStringLiteral("no machine id"));

    ASSERT_TRUE(start(documents.path()).ok());
    DeviceInfoMgr first(source);
    QCoro::waitFor(first.init());
    // The text form of a UUID without braces: 32 hex digits and 4 hyphens.
    ASSERT_EQ(first.deviceId().size(), 36);

    // Had the first start kept the id only in memory, a new one would be generated here and the
    // device would look like another.
    ASSERT_TRUE(start(documents.path()).ok());
    DeviceInfoMgr second(source);
    QCoro::waitFor(second.init());
    EXPECT_EQ(second.deviceId(), first.deviceId());
}

TEST_F(StorageMgrTest, AStoreThatCannotBeOpenedFailsTheStart)
{
    // The store's folder name is taken by a file.
    QFile blocker(documents.path() + QLatin1Char('/') + StorageMgr::folderName);
    // Opening and closing is enough to create the file. A folder cannot be made where a file of
    // that name stands.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(start(documents.path()).ok());
    // A failed start registers no store, so later code finds none instead of one that is half
    // open.
    EXPECT_EQ(ServiceLocator::tryGet<KeyValueStore>(), nullptr);

    // A table file that is not a database.
    QTemporaryDir other;
    ASSERT_TRUE(QDir(other.path()).mkdir(StorageMgr::folderName));
    // One of the two files that the start opens, so here the damage fails the start itself, unlike
    // the same bytes in sound_data_state.sqlite.
    QFile garbage(other.path() + QLatin1Char('/') + StorageMgr::folderName + QStringLiteral("/device_info.sqlite"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    EXPECT_FALSE(start(other.path()).ok());
}

} // namespace
