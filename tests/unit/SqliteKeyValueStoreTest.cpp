/*
 * Checks the key-value store that keeps its tables in SQLite files. Most tests write through one
 * store, let it go out of scope, and open a second over the same folder, so that the second
 * reading can come only from disk. A store must be given its folder by init() and its adapters
 * before records are read or written; a table has to be opened before it is used. Values keep
 * their type, keys come back in text order, and a batch is applied whole or not at all. The
 * adapter's JSON form, on which stored records depend, is checked at the end.
 */
#include "app/storage/SqliteKeyValueStore.h"
#include "core/KeyValueTable.h"
#include "pipeline/NotificationSoundMetadata.h"
#include "pipeline/NotificationSoundMetadataAdapter.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QPoint>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SqliteKeyValueStoreTest : public ::testing::Test
{
protected:
    // A store over the same folder: the files as a restarted program finds them.
    std::unique_ptr<SqliteKeyValueStore> open(bool withAdapter = true)
    {
        // Without the adapter the store can neither read nor write sound records; one test turns
        // it off for that reason.
        auto store = std::make_unique<SqliteKeyValueStore>();
        // This function returns a value, so the fatal ASSERT macros, which return nothing, cannot
        // be used in it.
        EXPECT_TRUE(store->init(dir.path() + QStringLiteral("/store")).ok());
        if (withAdapter)
            EXPECT_TRUE(store->registerAdapter(std::make_shared<NotificationSoundMetadataAdapter>()).ok());
        return store;
    }

    // Opens the table if needed and returns it; opening one that is already open also succeeds.
    // The reference belongs to the given store, so it must be fetched again after a reopen.
    static KeyValueTable &table(SqliteKeyValueStore &store, const QString &name)
    {
        const auto opened = store.openTableNow(name);
        EXPECT_TRUE(opened.ok()) << opened.error().value_or(QString()).toStdString();
        return *store.table(name);
    }

    // Runs the asynchronous write to its end, so the next line of a test sees its result.
    static Outcome<> put(KeyValueTable &t, const QString &key, const QVariant &value)
    {
        return QCoro::waitFor(t.put(key, value));
    }

    // Lives as long as the test, so the files outlast the stores opened over them.
    QTemporaryDir dir;
};

// What is stored and what is read back are kept apart because they may differ in type: an int goes
// in and a 64-bit integer comes out.
struct ValueCase
{
    const char *name;
    QVariant stored;
    QVariant readBack;
};

TEST_F(SqliteKeyValueStoreTest, EveryKindOfValueComesBackAfterARestartAsItIsReadInMemory)
{
    NotificationSoundMetadata sound;
    sound.id = 7;
    // Quotes of both kinds and a letter outside ASCII, to pass through both the JSON and the SQL
    // layer.
    sound.name = QStringLiteral("Glocke \"ß\" 'x'");
    sound.version = 3;
    sound.isLocked = true;
    // The length is given because of the zero byte in the middle: a literal alone would end after
    // "RIFF". Audio is full of such bytes.
    const QByteArray audio("RIFF\0\x01\xff", 7);

    // SQLite has one integer type of 64 bits, so 42 comes back as qlonglong in memory too, not
    // just after a restart. 29000000123 does not fit in 32 bits and would show a narrowing. Flags
    // must come back as bool, though SQLite has no such type, and empty text and empty bytes must
    // stay two different things.
    const ValueCase cases[] = {
        {"text", QStringLiteral("héllo"), QStringLiteral("héllo")},
        {"emptyText", QString(""), QString("")},
        {"int", 42, qlonglong(42)},
        {"int64", qlonglong(29000000123LL), qlonglong(29000000123LL)},
        {"negative", -5, qlonglong(-5)},
        {"number", 2.5, 2.5},
        {"flagTrue", true, true},
        {"flagFalse", false, false},
        {"bytes", audio, audio},
        {"emptyBytes", QByteArray(), QByteArray()},
        {"textList", QStringList{QStringLiteral("a"), QStringLiteral("b c")}, QStringList{QStringLiteral("a"), QStringLiteral("b c")}},
        {"record", QVariant::fromValue(sound), QVariant::fromValue(sound)},
    };

    {
        // The braces end the store's life before the next open(), as the end of the program would.
        // The table reference ends with it.
        auto store = open();
        auto &t = table(*store, QStringLiteral("values"));
        for (const auto &c : cases) {
            ASSERT_TRUE(put(t, QString::fromLatin1(c.name), c.stored).ok()) << c.name;
            // Memory must already hold the form that a restart would give. Otherwise a caller
            // would see a value change its type between two runs.
            EXPECT_EQ(t.get(QString::fromLatin1(c.name)), c.readBack) << c.name << " in memory";
        }
    }
    auto store = open();
    auto &t = table(*store, QStringLiteral("values"));
    for (const auto &c : cases) {
        const auto value = t.get(QString::fromLatin1(c.name));
        ASSERT_TRUE(value.has_value()) << c.name;
        // Compared separately, because QVariant calls an int and a 64-bit integer of equal value
        // equal.
        EXPECT_EQ(value->metaType(), c.readBack.metaType()) << c.name;
        EXPECT_EQ(*value, c.readBack) << c.name;
    }
}

TEST_F(SqliteKeyValueStoreTest, KeysAndValuesThatLookLikeSqlAreStoredAsTheyAre)
{
    // Pasted into a statement, this key would close the quoted value and go on with a DROP TABLE.
    // It has to reach the database as a bound value, and it must come back letter for letter.
    const QString key = QStringLiteral("x'); DROP TABLE \"values\"; --");
    const QString value = QStringLiteral("'); DELETE FROM \"values\"; --");
    {
        auto store = open();
        auto &t = table(*store, QStringLiteral("values"));
        ASSERT_TRUE(put(t, QStringLiteral("plain"), QStringLiteral("kept")).ok());
        ASSERT_TRUE(put(t, key, value).ok());
    }
    auto store = open();
    auto &t = table(*store, QStringLiteral("values"));
    EXPECT_EQ(t.get(key), QVariant(value));
    EXPECT_EQ(t.get(QStringLiteral("plain")), QVariant(QStringLiteral("kept")));
    // The table still exists and holds both rows, so neither text was run as SQL.
    EXPECT_EQ(t.keys().size(), 2);
}

TEST_F(SqliteKeyValueStoreTest, ABatchIsStoredWholeOrNotAtAll)
{
    {
        auto store = open();
        auto &t = table(*store, QStringLiteral("values"));
        // The value that both failed batches try to replace.
        ASSERT_TRUE(put(t, QStringLiteral("a"), QStringLiteral("old")).ok());

        // A value without an adapter is refused before anything is written.
        auto refused = QCoro::waitFor(t.putAll({{QStringLiteral("a"), QStringLiteral("new")},
                                                {QStringLiteral("b"), QVariant::fromValue(QPoint(1, 2))}}));
        // Here "a" alone could have been stored; the unknown type in "b" must refuse the pair.
        EXPECT_FALSE(refused.ok());
        // The database refuses the second row (a null key): the first is rolled back.
        auto rolledBack = QCoro::waitFor(
            t.putAll({{QStringLiteral("a"), QStringLiteral("new")}, {QString(), QStringLiteral("x")}}));
        EXPECT_FALSE(rolledBack.ok());

        // What is kept in memory must follow the database: after two failures it still shows the
        // old value and no "b".
        EXPECT_EQ(t.get(QStringLiteral("a")), QVariant(QStringLiteral("old")));
        EXPECT_EQ(t.keys(), QStringList{QStringLiteral("a")});

        // The same table still takes a good batch, so the failed ones left no transaction open.
        ASSERT_TRUE(QCoro::waitFor(t.putAll({{QStringLiteral("a"), QStringLiteral("new")},
                                             {QStringLiteral("b"), QStringLiteral("two")}}))
                        .ok());
    }
    auto store = open();
    auto &t = table(*store, QStringLiteral("values"));
    EXPECT_EQ(t.get(QStringLiteral("a")), QVariant(QStringLiteral("new")));
    EXPECT_EQ(t.get(QStringLiteral("b")), QVariant(QStringLiteral("two")));
}

// Stores and removals in one write: a refused row takes the removals back
// with it; a key both removed and stored is stored.
TEST_F(SqliteKeyValueStoreTest, AWriteStoresAndRemovesTogetherOrNotAtAll)
{
    {
        auto store = open();
        auto &t = table(*store, QStringLiteral("values"));
        // Starts from a = 1 and b = 2.
        ASSERT_TRUE(QCoro::waitFor(t.putAll({{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}})).ok());

        // The null key makes the database refuse the row. The removal of "a" belongs to the same
        // transaction and has to be undone with it.
        EXPECT_FALSE(QCoro::waitFor(t.write({{QString(), 3}}, {QStringLiteral("a")})).ok());
        EXPECT_EQ(t.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

        // "a" goes and "c" comes. "b" stands in both lists and ends up stored as 20, so removals
        // have to take effect before stores.
        ASSERT_TRUE(QCoro::waitFor(t.write({{QStringLiteral("c"), 3}, {QStringLiteral("b"), 20}},
                                           {QStringLiteral("a"), QStringLiteral("b")}))
                        .ok());
        EXPECT_EQ(t.keys(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    }
    auto store = open();
    auto &t = table(*store, QStringLiteral("values"));
    EXPECT_EQ(t.keys(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    // Integers are read back as 64-bit values, hence qint64.
    EXPECT_EQ(t.get(QStringLiteral("b")), QVariant(qint64(20)));
}

TEST_F(SqliteKeyValueStoreTest, RemoveAndKeyOrderPersist)
{
    {
        auto store = open();
        auto &t = table(*store, QStringLiteral("values"));
        // Written out of order on purpose, so that the order found later is that of the table and
        // not that of the writes.
        for (const char *key : {"b", "10", "2", "a"})
            ASSERT_TRUE(put(t, QString::fromLatin1(key), 1).ok());
        EXPECT_TRUE(QCoro::waitFor(t.remove(QStringLiteral("a"))).ok());
        // Removing an absent key is no error; callers need not look first.
        EXPECT_TRUE(QCoro::waitFor(t.remove(QStringLiteral("never there"))).ok());
        EXPECT_FALSE(t.get(QStringLiteral("a")).has_value());
    }
    auto store = open();
    // Keys sort as text and not as numbers: "10" comes before "2" because '1' is less than '2'.
    EXPECT_EQ(table(*store, QStringLiteral("values")).keys(),
              (QStringList{QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("b")}));
}

TEST_F(SqliteKeyValueStoreTest, ACollectionIsOneFileAndATableOutsideOneHasItsOwn)
{
    auto store = open();
    // The collection is opened before its tables. A table opened alone first would get its own
    // file and could no longer join.
    ASSERT_TRUE(store->openCollectionNow(QStringLiteral("SoundStorage"),
                                         {QStringLiteral("sound_metadata"), QStringLiteral("sound_audio_data")})
                    .ok());
    auto &metadata = table(*store, QStringLiteral("sound_metadata"));
    auto &audio = table(*store, QStringLiteral("sound_audio_data"));
    // Not named in the collection, so it gets a file called after itself.
    auto &state = table(*store, QStringLiteral("sound_data_state"));
    ASSERT_TRUE(put(metadata, QStringLiteral("1"), QStringLiteral("m")).ok());
    ASSERT_TRUE(put(audio, QStringLiteral("1"), QByteArray("a")).ok());
    ASSERT_TRUE(put(state, QStringLiteral("last_update_id"), QStringLiteral("u")).ok());

    const QString folder = dir.path() + QStringLiteral("/store/");
    // Both tables of the collection give the same path, so a write to the two can share one
    // database.
    EXPECT_EQ(store->filePathOf(QStringLiteral("sound_metadata")), folder + QStringLiteral("SoundStorage.sqlite"));
    EXPECT_EQ(store->filePathOf(QStringLiteral("sound_audio_data")), folder + QStringLiteral("SoundStorage.sqlite"));
    EXPECT_EQ(store->filePathOf(QStringLiteral("sound_data_state")), folder + QStringLiteral("sound_data_state.sqlite"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("SoundStorage.sqlite")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("sound_data_state.sqlite")));

    // A table already in a collection cannot move to another, nor a loose one into one.
    EXPECT_FALSE(store->openCollectionNow(QStringLiteral("Other"), {QStringLiteral("sound_metadata")}).ok());
    // Moving a table would leave its rows behind in the old file, so the store refuses instead of
    // starting an empty one.
    EXPECT_FALSE(store->openCollectionNow(QStringLiteral("Other"), {QStringLiteral("sound_data_state")}).ok());
}

TEST_F(SqliteKeyValueStoreTest, NamesThatAreNotPlainIdentifiersAreRefused)
{
    auto store = open();
    // A name becomes part of a file path, as "../escape" shows, and names a table in SQL, where
    // quotes and semicolons have meaning. Empty names and a digit in front are refused too.
    for (const char *name : {"", "../escape", "a b", "x\"y", "tab;le", "1starts_with_digit"}) {
        EXPECT_FALSE(store->openTableNow(QString::fromLatin1(name)).ok()) << name;
        // The table name "t" is a good one, so the collection's name is what gets refused.
        EXPECT_FALSE(store->openCollectionNow(QString::fromLatin1(name), {QStringLiteral("t")}).ok()) << name;
    }
    // An underscore is allowed, and the refusals before it have left the store usable.
    EXPECT_TRUE(store->openTableNow(QStringLiteral("key_value_box")).ok());
}

TEST_F(SqliteKeyValueStoreTest, TwoStoresAtOnceUseTheirOwnConnections)
{
    // Qt keeps database connections in one list for the whole process, by name. Two stores using
    // the same name would replace each other's connection, and a write to one could land in the
    // other's file.
    QTemporaryDir other;
    auto first = open();
    SqliteKeyValueStore second;
    ASSERT_TRUE(second.init(other.path()).ok());
    // Same table and same key in both stores, so any mixing would show as a wrong value.
    ASSERT_TRUE(put(table(*first, QStringLiteral("values")), QStringLiteral("k"), QStringLiteral("first")).ok());
    ASSERT_TRUE(put(table(second, QStringLiteral("values")), QStringLiteral("k"), QStringLiteral("second")).ok());
    EXPECT_EQ(first->table(QStringLiteral("values"))->get(QStringLiteral("k")), QVariant(QStringLiteral("first")));
    EXPECT_EQ(second.table(QStringLiteral("values"))->get(QStringLiteral("k")), QVariant(QStringLiteral("second")));
}

TEST_F(SqliteKeyValueStoreTest, ARecordWhoseAdapterIsMissingIsSkippedButKept)
{
    NotificationSoundMetadata sound;
    sound.id = 1;
    sound.name = QStringLiteral("Default");
    {
        auto store = open();
        // Written while the adapter is there, so the row on disk is good.
        ASSERT_TRUE(put(table(*store, QStringLiteral("values")), QStringLiteral("1"), QVariant::fromValue(sound)).ok());
    }
    {
        // The store is opened without the adapter, as by a program that does not know this type.
        auto store = open(false);
        auto &t = table(*store, QStringLiteral("values"));
        // The row reads as absent, but it must not be deleted: the last reopening, with the
        // adapter, finds it again.
        EXPECT_FALSE(t.get(QStringLiteral("1")).has_value());
        EXPECT_FALSE(put(t, QStringLiteral("2"), QVariant::fromValue(sound)).ok()) << "no adapter, no write";
    }
    auto store = open();
    EXPECT_EQ(table(*store, QStringLiteral("values")).get(QStringLiteral("1")), QVariant::fromValue(sound));
}

TEST_F(SqliteKeyValueStoreTest, AdaptersNeedTheirOwnTypeIds)
{
    SqliteKeyValueStore store;
    EXPECT_TRUE(store.registerAdapter(std::make_shared<NotificationSoundMetadataAdapter>()).ok());
    // Each stored record is tied to its adapter by type id. A second adapter with the same id
    // would make it unclear which one reads the row, so it is refused and the first stays.
    EXPECT_FALSE(store.registerAdapter(std::make_shared<NotificationSoundMetadataAdapter>()).ok());
}

TEST(NotificationSoundMetadataAdapterTest, ReadsItsOwnFormAndRefusesOthers)
{
    NotificationSoundMetadataAdapter adapter;
    NotificationSoundMetadata sound{5, QStringLiteral("Chime"), 2, false};
    const auto json = adapter.write(QVariant::fromValue(sound));
    // This is the form on disk. Renaming a field here would make records written earlier
    // unreadable. The order of the fields does not matter, as JSON objects are compared by key.
    EXPECT_EQ(json, nlohmann::json::parse(R"({"id":5,"name":"Chime","version":2,"isLocked":false})"));
    EXPECT_EQ(adapter.read(json), QVariant::fromValue(sound));

    // Any number is taken as an integer.
    const auto fromFloat = adapter.read(nlohmann::json::parse(R"({"id":5.0,"name":"Chime","version":2.9,"isLocked":false})"));
    ASSERT_TRUE(fromFloat);
    // The fraction is cut, not rounded: 2.9 gives 2, and 5.0 gives 5.
    EXPECT_EQ(fromFloat->value<NotificationSoundMetadata>().version, 2);

    // In turn: not an object, no id, an id as text, a name as a number, a flag as a number, and an
    // id far beyond the range of an integer. Each must give no value; a converted guess would pass
    // for a real sound.
    for (const char *bad : {R"([])", R"({"name":"Chime","version":2,"isLocked":false})",
                            R"({"id":"5","name":"Chime","version":2,"isLocked":false})",
                            R"({"id":5,"name":3,"version":2,"isLocked":false})",
                            R"({"id":5,"name":"Chime","version":2,"isLocked":0})",
                            R"({"id":1e300,"name":"Chime","version":2,"isLocked":false})"})
        EXPECT_FALSE(adapter.read(nlohmann::json::parse(bad))) << bad;
}

} // namespace
