/*
 * Checks where the device id comes from and what is logged about the device. The manager asks a
 * platform source first, then the stored id, and generates and saves a new one only when both have
 * nothing. It reaches the store and the logger through the service locator, so these are
 * registered before a manager is built. The later tests run the Linux source on temporary files,
 * without the manager.
 */
#include "core/KeyValueStore.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "platform/DeviceInfoMgr.h"
#include "platform/LinuxDeviceInfoSource.h"
#include "support/FakeDeviceInfoSource.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/RecordingLogger.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <unistd.h>

using testsupport::FakeDeviceInfoSource;

class DeviceIdentityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an earlier test may have registered, so that the manager finds these doubles
        // and no others.
        ServiceLocator::reset();
        store = std::make_shared<testsupport::InMemoryKeyValueStore>();
        ServiceLocator::registerSingleton<KeyValueStore>(store);
        logger = std::make_shared<testsupport::RecordingLogger>();
        ServiceLocator::registerSingleton<Logger>(logger);
        source = std::make_shared<FakeDeviceInfoSource>();
    }
    void TearDown() override { ServiceLocator::reset(); }

    // A fresh manager over the same store: a start of the program.
    QString start()
    {
        DeviceInfoMgr mgr(source);
        EXPECT_EQ(mgr.deviceId(), QString()) << "empty before init";
        QCoro::waitFor(mgr.init());
        return mgr.deviceId();
    }

    // Gives an invalid QVariant when nothing was saved, which differs from a saved empty string.
    QVariant storedId() { return store->tableNamed(QStringLiteral("device_info")).values.value(QStringLiteral("device_id")); }

    static bool isUuidV4(const QString &id)
    {
        const QUuid uuid(id);
        // The length of 36 rules out the form with braces, which has 38 characters. Random is
        // version 4, so an id derived by name would not pass.
        return id.size() == 36 && !uuid.isNull() && uuid.version() == QUuid::Random;
    }

    // The fixture shares ownership with the locator, so tests can prepare the store and read the
    // records directly.
    std::shared_ptr<testsupport::InMemoryKeyValueStore> store;
    std::shared_ptr<testsupport::RecordingLogger> logger;
    std::shared_ptr<FakeDeviceInfoSource> source;
};

TEST_F(DeviceIdentityTest, PlatformIdentifierIsTheDeviceIdAndNothingIsStored)
{
    source->identifier = Outcome<QString>::success(QStringLiteral("platform-id"));
    EXPECT_EQ(start(), QStringLiteral("platform-id"));
    // The platform can give its id again at the next start, so no copy is saved.
    EXPECT_FALSE(storedId().isValid());
}

TEST_F(DeviceIdentityTest, FailingPlatformGetsAGeneratedIdThatIsKeptAcrossStarts)
{
    source->identifier = Outcome<QString>::failure(QStringLiteral("no registry"));
    const QString first = start();
    EXPECT_TRUE(isUuidV4(first)) << first.toStdString();
    EXPECT_EQ(storedId().toString(), first);
    // The second start has a new manager but the same store. The platform still fails, so the
    // equal id can only come from what was saved.
    EXPECT_EQ(start(), first);
}

TEST_F(DeviceIdentityTest, BlankPlatformIdentifierCountsAsNone)
{
    for (const QString &blank : {QString(), QStringLiteral("   ")}) {
        // Without this the second round would find the id saved by the first and never generate
        // one.
        store->tableNamed(QStringLiteral("device_info")).values.clear();
        source->identifier = Outcome<QString>::success(blank);
        const QString id = start();
        EXPECT_TRUE(isUuidV4(id)) << id.toStdString();
        EXPECT_EQ(storedId().toString(), id);
    }
}

TEST_F(DeviceIdentityTest, StoredIdIsUsedWhenThePlatformHasNone)
{
    // The source is left as built, so this relies on its default answer giving no identifier.
    store->tableNamed(QStringLiteral("device_info")).values.insert(QStringLiteral("device_id"), QStringLiteral("kept-id"));
    EXPECT_EQ(start(), QStringLiteral("kept-id"));
}

TEST_F(DeviceIdentityTest, FailingSaveStillGivesAnIdForThisRun)
{
    // A failed write must not leave the program without an id: the generated one is used although
    // it could not be kept.
    store->tableNamed(QStringLiteral("device_info")).putError = QStringLiteral("disk full");
    const QString id = start();
    EXPECT_TRUE(isUuidV4(id));
}

TEST_F(DeviceIdentityTest, InitEstablishesTheIdOnce)
{
    source->identifier = Outcome<QString>::success(QStringLiteral("a"));
    DeviceInfoMgr mgr(source);
    QCoro::waitFor(mgr.init());
    // The platform's answer changes between the two calls. Still seeing "a", after a single
    // request, shows that the second init asks nothing and leaves the id alone.
    source->identifier = Outcome<QString>::success(QStringLiteral("b"));
    QCoro::waitFor(mgr.init());
    EXPECT_EQ(mgr.deviceId(), QStringLiteral("a"));
    EXPECT_EQ(source->identifierRequests, 1);
}

// The message keeps the names as placeholders and the values travel separately, in the same order
// after the username. The product id has to be missing from both, or its value would reach the log
// or shift the others. No init is needed first.
TEST_F(DeviceIdentityTest, LogAuthenticationNamesEveryInfoEntryButTheDigitalProductId)
{
    source->info = Outcome<DeviceInfoSource::DeviceInfo>::success({{QStringLiteral("computerName"), QStringLiteral("ward-3")},
                                                                   {QStringLiteral("digitalProductId"), QStringLiteral("secret")},
                                                                   {QStringLiteral("numberOfCores"), QStringLiteral("8")}});
    DeviceInfoMgr mgr(source);
    QCoro::waitFor(mgr.logAuthentication(QStringLiteral("nurse1")));
    ASSERT_EQ(logger->records.size(), 1);
    const auto &r = logger->records.first();
    EXPECT_EQ(r.message, QStringLiteral("{username} Authenticated - Device Info: {computerName} | {numberOfCores}"));
    EXPECT_EQ(r.messageArgs, (QStringList{QStringLiteral("nurse1"), QStringLiteral("ward-3"), QStringLiteral("8")}));
    EXPECT_EQ(r.level, AppLogLevel::info);
}

TEST_F(DeviceIdentityTest, LogAuthenticationWithoutDeviceInfo)
{
    DeviceInfoMgr mgr(source);
    QCoro::waitFor(mgr.logAuthentication(QStringLiteral("nurse1")));
    ASSERT_EQ(logger->records.size(), 1);
    // With no entries the message ends right after the colon and space, and the username is the
    // only argument.
    EXPECT_EQ(logger->records.first().message, QStringLiteral("{username} Authenticated - Device Info: "));
    EXPECT_EQ(logger->records.first().messageArgs, QStringList{QStringLiteral("nurse1")});
}

// ---- Linux source ----

TEST(LinuxDeviceInfoSource, DerivesAStableNameBasedIdThatDoesNotRevealTheMachineId)
{
    QTemporaryDir dir;
    const QString machineId = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString path = dir.filePath(QStringLiteral("machine-id"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The id expected below is built without this line break, so the source has to trim what it
    // reads.
    file.write(machineId.toLatin1() + "\n");
    // Closing flushes the buffered text; the source opens the file by its path and would otherwise
    // find it incomplete.
    file.close();

    LinuxDeviceInfoSource source(path, QStringLiteral("1000"));
    const auto id = QCoro::waitFor(source.deviceIdentifier());
    ASSERT_TRUE(id.ok());
    // The hashed name is the machine id, a slash and the account, here
    // "0123456789abcdef0123456789abcdef/1000". The same inputs therefore give the same id on every
    // run, with nothing stored.
    EXPECT_EQ(id.value(), QUuid::createUuidV5(LinuxDeviceInfoSource::deviceIdNamespace, machineId + QStringLiteral("/1000"))
                              .toString(QUuid::WithoutBraces));
    EXPECT_EQ(id.value().size(), 36);
    EXPECT_EQ(QUuid(id.value()).version(), QUuid::Sha1);
    // The dashes are taken out first, since they would split the machine id and hide a match.
    EXPECT_FALSE(QString(id.value()).remove(QLatin1Char('-')).contains(machineId));
    EXPECT_EQ(QCoro::waitFor(LinuxDeviceInfoSource(path, QStringLiteral("1000")).deviceIdentifier()).value(), id.value());
    // Another account of the machine is another device, as stable.
    const auto other = QCoro::waitFor(LinuxDeviceInfoSource(path, QStringLiteral("1001")).deviceIdentifier());
    EXPECT_NE(other.value(), id.value());
    EXPECT_EQ(other.value().size(), 36);
    EXPECT_EQ(QCoro::waitFor(LinuxDeviceInfoSource(path, QStringLiteral("1001")).deviceIdentifier()).value(),
              other.value());
    // Without an account argument the source uses the user id of the running process.
    EXPECT_EQ(QCoro::waitFor(LinuxDeviceInfoSource(path).deviceIdentifier()).value(),
              LinuxDeviceInfoSource::deriveDeviceId(machineId, QString::number(getuid())));

    const auto info = QCoro::waitFor(source.deviceInfo());
    ASSERT_TRUE(info.ok());
    // The device info is held to the same rule as the id: no entry may carry the machine id.
    for (const auto &[name, value] : info.value())
        EXPECT_FALSE(value.contains(machineId)) << name.toStdString();
}

// A blank file is a successful read with an empty value, while a missing file is a failure. The
// manager treats both as having no platform id.
TEST(LinuxDeviceInfoSource, BlankOrMissingMachineId)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("machine-id"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(" \n");
    file.close();
    const auto blank = QCoro::waitFor(LinuxDeviceInfoSource(path).deviceIdentifier());
    ASSERT_TRUE(blank.ok());
    EXPECT_TRUE(blank.value().isEmpty());

    const auto missing = QCoro::waitFor(LinuxDeviceInfoSource(dir.filePath(QStringLiteral("none"))).deviceIdentifier());
    EXPECT_FALSE(missing.ok());
}
