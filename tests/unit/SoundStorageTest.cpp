/*
 * Checks how sounds are kept in key-value tables: metadata and audio under the sound's id, and the
 * last update id in a table of its own. The storage finds its store through the service locator,
 * so each test registers an in-memory store and a recording logger before init(). Tests act
 * through the storage, then reach past it into the tables to plant bad rows or make a write fail.
 * What matters is that the tables never claim more than they hold, so that a damaged or half-saved
 * sound can be fetched again.
 */
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "pipeline/SoundStorage.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/QtPrinters.h"
#include "support/RecordingLogger.h"

#include <QCoroTask>
#include <gtest/gtest.h>

namespace {

class SoundStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServiceLocator::reset();
        store = std::make_shared<testsupport::InMemoryKeyValueStore>();
        ServiceLocator::registerSingleton<KeyValueStore>(store);
        logger = std::make_shared<testsupport::RecordingLogger>();
        ServiceLocator::registerSingleton<Logger>(logger);
        // The storage is one shared instance, so it has to be initialized again for this test's
        // new store.
        ASSERT_TRUE(QCoro::waitFor(storage().init()).ok());
    }
    void TearDown() override { ServiceLocator::reset(); }

    static SoundStorage &storage() { return SoundStorage::instance(); }
    // Direct access to the rows, past the checks that the storage makes on its own writes.
    testsupport::InMemoryKeyValueTable &table(const QString &name) { return store->tableNamed(name); }

    std::shared_ptr<testsupport::InMemoryKeyValueStore> store;
    std::shared_ptr<testsupport::RecordingLogger> logger;
};

TEST_F(SoundStorageTest, AnUnreadableEntryIsSkippedAndRemovedAndEmptiesTheUpdateId)
{
    // The fields are id, name, version and the locked flag. Ids 1 and 3 leave room for a bad row
    // under key "2".
    const NotificationSoundMetadata one{1, QStringLiteral("Default"), 1, true};
    const NotificationSoundMetadata three{3, QStringLiteral("Chime"), 2, false};
    ASSERT_TRUE(QCoro::waitFor(storage().saveSoundDetails(one, "abc")).ok());
    ASSERT_TRUE(QCoro::waitFor(storage().saveSoundDetails(three, "def")).ok());
    ASSERT_TRUE(QCoro::waitFor(storage().setLastUpdateId(QStringLiteral("u7"))).ok());
    EXPECT_EQ(QCoro::waitFor(storage().getAllSounds()), QList<NotificationSoundMetadata>({one, three}));
    EXPECT_EQ(QCoro::waitFor(storage().getLastUpdateId()), QStringLiteral("u7"));

    // Between the two in key order: the one behind it still comes.
    table(SoundStorage::metadataTableName).values.insert(QStringLiteral("2"), QStringLiteral("not a sound"));
    // The bad entry gets audio as well, to show that both rows go and no orphaned bytes stay
    // behind.
    table(SoundStorage::audioDataTableName).values.insert(QStringLiteral("2"), QByteArray("xyz"));
    EXPECT_EQ(QCoro::waitFor(storage().getAllSounds()), QList<NotificationSoundMetadata>({one, three}));
    // A reset id no longer claims that the stored set is complete, which it is not once an entry
    // has been dropped. QString() equals any empty string here.
    EXPECT_EQ(QCoro::waitFor(storage().getLastUpdateId()), QString());
    ASSERT_EQ(logger->records.size(), 1);
    // The recorded message is the template with its placeholder unfilled; the details are kept
    // apart from it.
    EXPECT_EQ(logger->records[0].message, QStringLiteral("Error getting all sounds: {exception}"));
    EXPECT_FALSE(table(SoundStorage::metadataTableName).values.contains(QStringLiteral("2")));
    EXPECT_FALSE(table(SoundStorage::audioDataTableName).values.contains(QStringLiteral("2")));

    // Gone for good: the next read is clean.
    ASSERT_TRUE(QCoro::waitFor(storage().setLastUpdateId(QStringLiteral("u8"))).ok());
    // A second read finds no bad row, so the new id "u8" survives and the log still holds one
    // record.
    EXPECT_EQ(QCoro::waitFor(storage().getAllSounds()), QList<NotificationSoundMetadata>({one, three}));
    EXPECT_EQ(QCoro::waitFor(storage().getLastUpdateId()), QStringLiteral("u8"));
    EXPECT_EQ(logger->records.size(), 1);
}

TEST_F(SoundStorageTest, AudioThatCannotBeStoredLeavesTheOldVersionSoTheSoundIsFetchedAgain)
{
    const NotificationSoundMetadata v1{4, QStringLiteral("Chime"), 1, false};
    ASSERT_TRUE(QCoro::waitFor(storage().saveSoundDetails(v1, "old")).ok());

    // From here each write to the audio table fails, while the metadata table still works.
    table(SoundStorage::audioDataTableName).putError = QStringLiteral("disk full");
    EXPECT_FALSE(QCoro::waitFor(storage().saveSoundDetails({4, QStringLiteral("Chime"), 2, false}, "new")).ok());
    // Metadata must not run ahead of its audio. Version 2 beside the old bytes would make the
    // sound look up to date, and the new audio would not be fetched.
    EXPECT_EQ(QCoro::waitFor(storage().getSoundMetadata(4)), v1);
    EXPECT_EQ(QCoro::waitFor(storage().getAudioSound(4)), QByteArray("old"));

    table(SoundStorage::audioDataTableName).putError.reset();
    // Deleting clears the id from both tables; reading it afterwards gives no value and not an
    // error.
    ASSERT_TRUE(QCoro::waitFor(storage().deleteSound(4)).ok());
    EXPECT_EQ(QCoro::waitFor(storage().getSoundMetadata(4)), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(storage().getAudioSound(4)), std::nullopt);
}

} // namespace
