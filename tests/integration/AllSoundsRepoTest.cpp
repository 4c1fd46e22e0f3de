/*
 * Runs AllSoundsRepo end to end: a fake HTTP back end plays the server, a broker carries the
 * change announcements, and SoundStorage holds the local copy. SetUp signs in and clears away the
 * repository that the session itself made, so a test starts with none. A test scripts the server
 * with serve(), often makes a first copy with syncOnce(), then holds a repository through
 * HeldRepo, whose creation starts a check. Results are read in three places: the list the
 * repository shows, the records and audio in the store, and the request counts of the back end.
 * Scripted answers must be in place before the repository is made.
 */
#include "integration/SandboxSession.h"

#include "api/wire/WireBase64.h"
#include "app/session/AuthenticationMgr.h"
#include "core/ResourceMgr.h"
#include "core/ServiceLocator.h"
#include "core/SubscriptionGroup.h"
#include "pipeline/NotificationServiceMgr.h"
#include "pipeline/RingtoneVibrationMgrImpl.h"
#include "pipeline/SoundStorage.h"
#include "repositories/AllSoundsRepo.h"
#include "support/BrokerLauncher.h"
#include "support/EventLoopFlush.h"
#include "support/FakeBackend.h"
#include "support/ManualTimer.h"
#include "support/MqttTestClient.h"
#include "support/QtPrinters.h"
#include "support/ServerBackedApp.h"
#include "support/SignInAnswer.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using testsupport::FakeAnswer;
using testsupport::FakeRequest;
using testsupport::waitFor;

const QString me = QStringLiteral("nurse.one");
const QString repoKey = QStringLiteral("AllSoundsRepo");

// One sound as the fake server knows it. An empty isLocked leaves the key out of the JSON, which
// the tests expect to be read as not locked.
struct ServerSound
{
    int id;
    QString name;
    int version;
    std::optional<bool> isLocked = std::nullopt;
};

// Audio that a text round trip would spoil: NUL, bytes above 127, every value.
QByteArray audioOf(int id, int version)
{
    QByteArray bytes("RIFF");
    // The number makes the audio of every version different: sound 2 in version 3 holds 2003, in
    // version 4 it would hold 2004. A stale copy therefore fails the comparison. The NUL is
    // appended as a single char, because a string literal would end there.
    bytes.append('\0').append(char(0xff)).append(QByteArray::number(id * 1000 + version));
    // The counter is an int, since a char could not reach 256 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// Shared by the list answer and the single-sound answer, so both describe a sound with the same
// fields.
nlohmann::ordered_json soundNameJson(const ServerSound &s)
{
    nlohmann::ordered_json json = {{"id", s.id}, {"name", s.name.toStdString()}, {"version", s.version}};
    if (s.isLocked)
        json["isLocked"] = *s.isLocked;
    return json;
}

// The list carries an update id of its own, apart from the one that /sounds/lastUpdateId answers.
// A test can let the two differ to play a list that is out of date.
QByteArray listJson(const QString &updateId, const QList<ServerSound> &sounds)
{
    // Starting from array() makes an empty set come out as [], where a default-constructed value
    // would come out as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ServerSound &s : sounds)
        list.push_back(soundNameJson(s));
    return QByteArray::fromStdString(nlohmann::ordered_json{{"updateId", updateId.toStdString()}, {"sounds", list}}.dump());
}

// The answer to a download: the fields of the list entry plus the audio as base64 in "data".
QByteArray soundJson(const ServerSound &s)
{
    const QByteArray audio = audioOf(s.id, s.version);
    nlohmann::ordered_json json = soundNameJson(s);
    // The size is passed along because the audio holds a NUL as its fifth byte. A view built from
    // the pointer alone would stop after "RIFF".
    json["data"] = WireBase64::encode(std::string_view(audio.constData(), std::size_t(audio.size())));
    return QByteArray::fromStdString(json.dump());
}

QByteArray soundPath(int id)
{
    return "/sounds/" + QByteArray::number(id);
}

// Keeps the order of the list, so comparing the names checks the sorting as well.
QStringList namesOf(const AllSoundsRepo::SoundList &list)
{
    QStringList names;
    for (const NotificationSoundMetadata &s : list)
        names << s.name;
    return names;
}

// QCoro::waitFor wants a result it can make empty first.
template <typename T>
QCoro::Task<std::optional<T>> optionally(QCoro::Task<T> task)
{
    // The task is a by-value parameter and so lives in the coroutine's frame until the await ends.
    // It is moved because a QCoro task cannot be copied.
    co_return co_await std::move(task);
}

// Runs the event loop until the repository's call has answered. The optional is filled by then,
// since optionally() returns nothing but the finished response, so it can be dereferenced.
template <typename T>
NetworkResponse<T> answerOf(QCoro::Task<NetworkResponse<T>> task)
{
    return *QCoro::waitFor(optionally(std::move(task)));
}

SoundStorage &storage()
{
    return SoundStorage::instance();
}

// Empty until a sync has stored an id. Most tests wait for this value as the mark that a sync is
// complete.
std::optional<QString> storedUpdateId()
{
    return QCoro::waitFor(storage().getLastUpdateId());
}

// Empty when the store has no audio for the id, be it a failed download or a removed sound.
std::optional<QByteArray> storedAudio(int id)
{
    return QCoro::waitFor(storage().getAudioSound(id));
}

QList<NotificationSoundMetadata> storedSounds()
{
    return QCoro::waitFor(storage().getAllSounds());
}

// A repository acquired by the test, given back at its end, with the ids its
// stream published.
class HeldRepo
{
public:
    // Acquiring is enough to start the first check, with no call to refresh(). The listener
    // captures this, so it must be gone before the object is.
    HeldRepo() : _repo(AllSoundsRepo::acquire())
    {
        _subscriptions.add(_repo->updatedSoundIdStream().listen([this](const int &id) { updatedIds << id; }));
    }
    ~HeldRepo() { release(); }
    // A copy would give back the same acquisition a second time, and the listener would still
    // write to the first object.
    HeldRepo(const HeldRepo &) = delete;
    HeldRepo &operator=(const HeldRepo &) = delete;

    AllSoundsRepo *operator->() const { return _repo.get(); }
    // Stops listening before the repository is given back, so nothing published during the release
    // reaches updatedIds. A second call finds _repo null and does nothing more.
    void release()
    {
        _subscriptions.dispose();
        // The exchange empties the member first, while the returned pointer keeps the repository
        // alive until its release() has returned.
        if (_repo)
            std::exchange(_repo, nullptr)->release();
    }
    // Must not be used after release(), when _repo is null. The same holds for the arrow operator.
    const DataState<AllSoundsRepo::SoundList> &state() const { return _repo->soundListState(); }
    // Gives an empty list both for "no data yet" and for "data without sounds". waitForNames()
    // asks hasData() too, so waiting for {} means a loaded, empty list.
    QStringList names() const { return state().hasData() ? namesOf(*state().data()) : QStringList(); }
    bool waitForNames(const QStringList &names, int timeoutMs = 5000) const
    {
        // The parameter hides the method of the same name, hence this->names().
        return waitFor([&] { return state().hasData() && this->names() == names; }, timeoutMs);
    }

    // The ids in order of arrival with repeats kept: creating and then replacing sound 7 gives 7
    // twice.
    QList<int> updatedIds;

private:
    std::shared_ptr<AllSoundsRepo> _repo;
    SubscriptionGroup _subscriptions;
};

// A restored session whose resource service is the fake back end, with the
// broker of the session for "api/sounds".
class AllSoundsRepoTest : public ::testing::Test
{
protected:
    // The order matters. The broker's port is known once it has started and goes into the
    // remembered server address; server and session must both be there before env.start(), which
    // restores the sign-in from them.
    void SetUp() override
    {
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        ASSERT_TRUE(app.rememberServer(QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port())));
        storeSession();
        ASSERT_TRUE(app.env.start().ok());
        ASSERT_TRUE(AuthenticationMgr::instance().isSignedIn());
        // The session's ringtone queue holds the sounds; given back here, so
        // that each test's repository is made anew and the requests are its own.
        auto &service = dynamic_cast<NotificationService &>(NotificationServiceMgr::instance().notificationService());
        ASSERT_NE(service.ringtoneVibrationMgr(), nullptr);
        // Its first check has asked; once disposed it asks nothing more.
        ASSERT_TRUE(waitFor([&] { return backend().count("GET", "/sounds/lastUpdateId") > 0; }));
        QCoro::waitFor(service.ringtoneVibrationMgr()->dispose());
        // Zero shows that the ringtone manager was the one holder, so the next acquire() makes a
        // new repository.
        ASSERT_EQ(ResourceMgr::instance().countOf(repoKey), 0);
        // Calls still queued run now, before the request log is cleared, so what they send is not
        // counted in the test.
        ASSERT_TRUE(testsupport::flushQueuedCalls());
        backend().clearRequests();
    }

    void storeSession() { app.env.storeSession(me); }

    // The server's sound set: its update id, its list and each sound's audio.
    void serve(const QString &updateId, const QList<ServerSound> &sounds)
    {
        // A later call replaces the answers for the same paths. A sound left out of the new set
        // keeps its old download answer, so its absence from the list is what tells the repository
        // that it is gone.
        backend().on("GET", "/sounds/lastUpdateId", FakeAnswer::text(updateId.toUtf8()));
        backend().on("GET", "/sounds", FakeAnswer::json(listJson(updateId, sounds)));
        for (const ServerSound &s : sounds)
            backend().on("GET", soundPath(s.id), FakeAnswer::json(soundJson(s)));
    }

    // A first copy of the server's set, made by a repository given back after.
    void syncOnce(const QString &updateId, const QList<ServerSound> &sounds)
    {
        serve(updateId, sounds);
        HeldRepo repo;
        // The id is waited for, not the list, because the first test expects all four sounds in
        // the store right after this returns.
        ASSERT_TRUE(waitFor([&] { return storedUpdateId() == updateId; }));
        // Later counts start at zero. The repository is given back on leaving the function, so the
        // test's own HeldRepo begins with a new check.
        backend().clearRequests();
    }

    // The two counters read app.backend directly, because backend() is not const.
    int downloads(int id) const { return app.backend.count("GET", soundPath(id)); }
    int listRequests() const { return app.backend.count("GET", "/sounds"); }
    testsupport::FakeBackend &backend() { return app.backend; }

    // Waits for the app's subscription first: a message that is not retained is lost when
    // published to a topic nobody has subscribed to yet. The chain stops at the first step that
    // fails.
    bool publishSoundsChanged()
    {
        return broker.waitForSubscription(QStringLiteral("api/sounds")) && publisher.connectAndWait(broker)
            && publisher.publishAndWait(QStringLiteral("api/sounds"), "changed");
    }

    // Members are destroyed in reverse order, so the broker outlives the app and the publisher
    // that connect to it.
    testsupport::BrokerLauncher broker;
    testsupport::ServerBackedApp app;
    testsupport::MqttTestClient publisher;
};

TEST_F(AllSoundsRepoTest, AChangedUpdateIdDownloadsOnlyTheChangedVersionsAndRemovesWhatTheServerDropped)
{
    // The versions differ on purpose (1 and 4), and one sound is locked, one explicitly not, two
    // without the key.
    syncOnce(QStringLiteral("u1"), {{1, QStringLiteral("Zeta"), 1, true},
                                    {2, QStringLiteral("bell"), 1},
                                    {3, QStringLiteral("Gone"), 1},
                                    {5, QStringLiteral("Alpha"), 4, false}});
    ASSERT_EQ(storedSounds().size(), 4);

    // Same update id: the stored list is shown and the list is not asked for.
    {
        HeldRepo repo;
        // The locked sound comes first, the others follow by name with case counting: "bell"
        // stands after "Gone" because capitals sort before small letters. Ignoring case would give
        // Alpha, bell, Gone.
        ASSERT_TRUE(repo.waitForNames({"Zeta", "Alpha", "Gone", "bell"}));
        ASSERT_TRUE(waitFor([&] { return backend().count("GET", "/sounds/lastUpdateId") == 1; }));
        // A request that should not come cannot be waited for, so a wrong one gets 100 ms to show
        // up before the count is read.
        QTest::qWait(100);
        EXPECT_EQ(listRequests(), 0);
    }

    // 1 renamed without a new version, 2 a new version, 3 gone, 4 new, 5 as it was.
    serve(QStringLiteral("u2"), {{1, QStringLiteral("Zeta Prime"), 1, true},
                                 {2, QStringLiteral("bell"), 2},
                                 {4, QStringLiteral("Beep"), 1},
                                 {5, QStringLiteral("Alpha"), 4, false}});
    // The check finds u2 on the server and u1 in the store, and so asks for the list.
    HeldRepo repo;
    ASSERT_TRUE(waitFor([] { return storedUpdateId() == QStringLiteral("u2"); }));
    ASSERT_TRUE(repo.waitForNames({"Zeta Prime", "Alpha", "Beep", "bell"}));
    EXPECT_EQ(listRequests(), 1);
    // What counts is the version stored against the version listed. Sound 2 goes from 1 to 2 and 4
    // is not stored yet, so each is downloaded once; 1 and 5 stay at versions 1 and 4 and keep
    // their audio.
    EXPECT_EQ(downloads(1), 0);
    EXPECT_EQ(downloads(2), 1);
    EXPECT_EQ(downloads(4), 1);
    EXPECT_EQ(downloads(5), 0);

    EXPECT_EQ(storedAudio(2), audioOf(2, 2));
    EXPECT_EQ(storedAudio(4), audioOf(4, 1));
    // Still the bytes of the first sync, although the record beside them has been renamed.
    EXPECT_EQ(storedAudio(1), audioOf(1, 1));
    EXPECT_EQ(storedAudio(3), std::nullopt);
    const auto details = QCoro::waitFor(repo->getSoundDetails(1));
    ASSERT_TRUE(details.first.has_value());
    EXPECT_EQ(details.first->name, QStringLiteral("Zeta Prime"));
    EXPECT_TRUE(details.first->isLocked);
    EXPECT_EQ(details.second, audioOf(1, 1));
    // For an id that is no longer stored the metadata half of the pair is empty.
    EXPECT_EQ(QCoro::waitFor(repo->getSoundDetails(3)).first, std::nullopt);

    ASSERT_TRUE(waitFor([&] { return repo.updatedIds.size() == 4; }));
    // The changed sounds come in list order (1, 2, 4), then the removed one (3). Sound 5 is
    // unchanged and not published.
    EXPECT_EQ(repo.updatedIds, QList<int>({1, 2, 4, 3}));
}

TEST_F(AllSoundsRepoTest, ASoundThatCannotBeDownloadedIsRetriedLaterAndLaterAndAtTheNextUpdate)
{
    // The retry timers run on this clock, so the waits of seconds below pass at once and no retry
    // fires unless the test advances the time.
    auto clock = std::make_shared<testsupport::ManualClock>();
    testsupport::ManualTimer *timer = nullptr;
    // Registered before any repository of this test exists. The factory notes the timer it made
    // last; whoever takes the unique_ptr owns it, so the raw pointer must not be used once that
    // owner is gone.
    ServiceLocator::registerSingleton<SoundDownloadRetryTimers>(
        std::make_shared<SoundDownloadRetryTimers>(SoundDownloadRetryTimers{[&] {
            auto made = std::make_unique<testsupport::ManualTimer>(clock);
            timer = made.get();
            return made;
        }}));
    // A guard rather than a call at the end, because a failed ASSERT leaves the test early. The
    // factory refers to locals of this test and must not stay registered after them. The guard is
    // declared before repo, so the repository goes first.
    const struct Unregister
    {
        ~Unregister() { ServiceLocator::unregister<SoundDownloadRetryTimers>(); }
    } unregisterAtTheEnd;
    syncOnce(QStringLiteral("u1"), {{1, QStringLiteral("Default"), 1, true}});
    serve(QStringLiteral("u2"), {{1, QStringLiteral("Default"), 1, true}, {2, QStringLiteral("Chime"), 1}});
    // Set after serve(), which has just scripted a good answer for this path.
    backend().on("GET", soundPath(2), FakeAnswer::text("down", 503));

    HeldRepo repo;
    ASSERT_TRUE(waitFor([&] { return downloads(2) == 1; }));
    // The sound is listed although its audio is missing.
    ASSERT_TRUE(repo.waitForNames({"Default", "Chime"}));
    // The update id moves on: the version check is done and asks no more.
    ASSERT_TRUE(waitFor([] { return storedUpdateId() == QStringLiteral("u2"); }));
    EXPECT_EQ(storedAudio(2), std::nullopt);
    bool logged = false;
    for (const auto &record : app.env.logger->records) {
        // The log record keeps the template and its arguments apart, so the sound id is looked for
        // in messageArgs and not in the text.
        logged = logged || (record.message == QStringLiteral("Failed to download notification sound {soundId}. Error: {error}")
                            && record.messageArgs.value(0) == QStringLiteral("2") && record.level == AppLogLevel::warning);
    }
    EXPECT_TRUE(logged);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->lastDelay(), std::chrono::milliseconds(3000));

    // Each failed retry waits twice as long, and asks for that sound only.
    timer->advance(std::chrono::seconds(3));
    // Both conditions are needed: the request is counted when it arrives, but the next delay is
    // set after its failure has been handled. The delays run 3000, 6000, 12000 ms.
    ASSERT_TRUE(waitFor([&] { return downloads(2) == 2 && timer->lastDelay() == std::chrono::milliseconds(6000); }));
    timer->advance(std::chrono::seconds(6));
    ASSERT_TRUE(waitFor([&] { return downloads(2) == 3 && timer->lastDelay() == std::chrono::milliseconds(12000); }));
    EXPECT_EQ(downloads(1), 0);
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(backend().count("GET", "/sounds/lastUpdateId"), 1);
    // Doubling ends at the limit. Without one, 3000 ms doubled twenty times would be 3,145,728,000
    // ms, about 36 days and more than a 32-bit int holds.
    EXPECT_EQ(AllSoundsRepo::downloadRetryDelayAfter(20), std::chrono::milliseconds(AllSoundsRepo::downloadRetryLimit));

    // The next update tries it too; stored, no retry is left.
    backend().on("GET", soundPath(2), FakeAnswer::json(soundJson({2, QStringLiteral("Chime"), 1})));
    // The server still answers u2, which is already stored, so the missing audio is fetched
    // without a new update id. The clock stands still, so the pending retry of 12 s cannot be what
    // fetches it.
    ASSERT_TRUE(publishSoundsChanged());
    ASSERT_TRUE(waitFor([] { return storedAudio(2) == audioOf(2, 1); }));
    // The first attempt, two retries and this update.
    EXPECT_EQ(downloads(2), 4);
    EXPECT_TRUE(waitFor([&] { return !timer->isActive(); }));
    EXPECT_TRUE(waitFor([&] { return repo.updatedIds.contains(2); }));
}

TEST_F(AllSoundsRepoTest, TheAdministratorsChangesReachTheLocalCopyOnlyWhenTheServerConfirmsThem)
{
    syncOnce(QStringLiteral("u1"), {{1, QStringLiteral("Default"), 1, true},
                                    {2, QStringLiteral("Chime"), 3},
                                    {3, QStringLiteral("Pulse"), 1}});
    HeldRepo repo;
    ASSERT_TRUE(repo.waitForNames({"Default", "Chime", "Pulse"}));

    // Rename: the listed version + 1, the name as given.
    backend().on("PATCH", soundPath(2), FakeAnswer::statusOnly(200));
    // 35 characters, more than the 30 at which createSound() cuts a name: a rename keeps it whole.
    const QString longName = QStringLiteral("A very long name for a chime sound!");
    auto renamed = answerOf(repo->updateSoundName(2, longName));
    EXPECT_TRUE(renamed.success);
    ASSERT_EQ(backend().requestsTo("PATCH", soundPath(2)).size(), 1);
    // The name travels in the query. FullyDecoded turns the escaped blanks back, so it can be
    // compared with the text as typed.
    EXPECT_EQ(QUrlQuery(QString::fromUtf8(backend().requestsTo("PATCH", soundPath(2))[0].query))
                  .queryItemValue(QStringLiteral("newName"), QUrl::FullyDecoded),
              longName);
    auto stored = QCoro::waitFor(storage().getSoundMetadata(2));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, longName);
    // Version 3 was listed, so the renamed record has 4. The audio stays that of version 3, since
    // a rename changes the record alone.
    EXPECT_EQ(stored->version, 4);
    EXPECT_EQ(storedAudio(2), audioOf(2, 3));
    EXPECT_EQ(repo.names(), QStringList({"Default", longName, "Pulse"}));

    // Not listed: refused here, nothing sent.
    auto unknown = answerOf(repo->updateSoundName(9, QStringLiteral("x")));
    EXPECT_FALSE(unknown.success);
    EXPECT_EQ(unknown.statusCode, 404);
    EXPECT_EQ(unknown.error, QStringLiteral("Sound not found"));
    EXPECT_EQ(backend().count("PATCH", soundPath(9)), 0);

    // A refused delete changes nothing; a confirmed one removes record and audio.
    backend().on("DELETE", soundPath(3), FakeAnswer::text("in use", 409));
    auto refused = answerOf(repo->deleteSound(3));
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.statusCode, 409);
    EXPECT_EQ(storedAudio(3), audioOf(3, 1));
    backend().on("DELETE", soundPath(3), FakeAnswer::statusOnly(204));
    EXPECT_TRUE(answerOf(repo->deleteSound(3)).success);
    EXPECT_EQ(QCoro::waitFor(storage().getSoundMetadata(3)), std::nullopt);
    EXPECT_EQ(storedAudio(3), std::nullopt);
    EXPECT_EQ(repo.names(), QStringList({"Default", longName}));

    // Create: the name cut to 30, version 1, the decoded bytes stored.
    const QByteArray audio = audioOf(7, 1);
    const std::string base64 = WireBase64::encode(std::string_view(audio.constData(), std::size_t(audio.size())));
    // The server answers a create with the new id as a bare JSON number.
    backend().on("POST", "/sounds", FakeAnswer::json("7"));
    const QString fortyChars = QStringLiteral("Beep beep beep beep beep beep beep beep");
    ASSERT_EQ(fortyChars.size(), 39);
    // 39 characters plus "!" make 40.
    auto created = answerOf(repo->createSound(NewSoundRequestDto{.name = fortyChars.toStdString() + "!", .data = base64}));
    ASSERT_TRUE(created.success);
    EXPECT_EQ(created.body, std::int64_t(7));
    stored = QCoro::waitFor(storage().getSoundMetadata(7));
    ASSERT_TRUE(stored.has_value());
    // The first 30 characters are six times "beep" with its blank, so the expected name ends in a
    // blank: the cut does not trim.
    EXPECT_EQ(*stored, (NotificationSoundMetadata{7, fortyChars.left(30), 1, false}));
    EXPECT_EQ(storedAudio(7), audio);
    EXPECT_EQ(repo.names(), QStringList({"Default", longName, fortyChars.left(30)}));

    // Replace: the sender's version + 1 and the new bytes.
    const QByteArray newAudio = audioOf(7, 2);
    backend().on("PUT", soundPath(7), FakeAnswer::statusOnly(200));
    auto replaced = answerOf(repo->updateSound(UpdateSoundRequestDto{
        .id = 7,
        .name = "Beep",
        .data = WireBase64::encode(std::string_view(newAudio.constData(), std::size_t(newAudio.size()))),
        .version = 1}));
    EXPECT_TRUE(replaced.success);
    // The request said version 1, so 2 is stored, together with the name and bytes that were sent.
    EXPECT_EQ(*QCoro::waitFor(storage().getSoundMetadata(7)), (NotificationSoundMetadata{7, QStringLiteral("Beep"), 2, false}));
    EXPECT_EQ(storedAudio(7), newAudio);
    EXPECT_EQ(repo.names(), QStringList({"Default", longName, "Beep"}));

    // A failed write leaves the copy alone.
    backend().on("PUT", soundPath(7), FakeAnswer::text("down", 500));
    EXPECT_EQ(answerOf(repo->updateSound(UpdateSoundRequestDto{.id = 7, .name = "X", .data = "", .version = 2}))
                  .statusCode,
              500);
    EXPECT_EQ(QCoro::waitFor(storage().getSoundMetadata(7))->name, QStringLiteral("Beep"));

    ASSERT_TRUE(waitFor([&] { return repo.updatedIds.size() == 4; }));
    // Rename of 2, delete of 3, create and replace of 7. The unknown rename, the refused delete
    // and the failed replace publish nothing.
    EXPECT_EQ(repo.updatedIds, QList<int>({2, 3, 7, 7}));

    // The server's announcement of the same state downloads nothing.
    serve(QStringLiteral("u5"), {{1, QStringLiteral("Default"), 1, true},
                                 {2, longName, 4},
                                 {7, QStringLiteral("Beep"), 2}});
    backend().clearRequests();
    ASSERT_TRUE(publishSoundsChanged());
    ASSERT_TRUE(waitFor([] { return storedUpdateId() == QStringLiteral("u5"); }));
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(downloads(1) + downloads(2) + downloads(7), 0);
}

TEST_F(AllSoundsRepoTest, TheCopySurvivesARestartOfTheStore)
{
    syncOnce(QStringLiteral("u1"), {{1, QStringLiteral("Default"), 1, true}, {2, QStringLiteral("Chime"), 6}});

    // The store is shut down first, so the test can open its file through a connection of its own.
    app.env.shutDown();
    {
        // The audio lies in the file as a BLOB, byte for byte.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sound-file-check"));
        db.setDatabaseName(app.env.documents.filePath(QStringLiteral("KorimbaStore/SoundStorage.sqlite")));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT key, typeof(value), value FROM sound_audio_data ORDER BY key")));
        QStringList keys;
        while (query.next()) {
            keys << query.value(0).toString();
            EXPECT_EQ(query.value(1).toString(), QStringLiteral("blob"));
            // The rows come ordered by key, so the first is sound 1 in version 1 and the second is
            // sound 2 in version 6.
            EXPECT_EQ(query.value(2).toByteArray(), audioOf(query.value(0).toInt(), keys.size() == 1 ? 1 : 6));
        }
        EXPECT_EQ(keys, QStringList({"1", "2"}));
        // Assigning an empty query frees the statement, which would otherwise still be open when
        // the database is closed.
        query = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sound-file-check"));
    // The second start reads the same files, and from here on the checks go through SoundStorage
    // again.
    ASSERT_TRUE(app.env.start().ok());
    EXPECT_EQ(storedUpdateId(), QStringLiteral("u1"));
    EXPECT_EQ(storedAudio(1), audioOf(1, 1));
    EXPECT_EQ(storedAudio(2), audioOf(2, 6));
    const auto sounds = storedSounds();
    ASSERT_EQ(sounds.size(), 2);
    EXPECT_EQ(sounds[1], (NotificationSoundMetadata{2, QStringLiteral("Chime"), 6, false}));

    HeldRepo repo;
    ASSERT_TRUE(repo.waitForNames({"Default", "Chime"}));
    ASSERT_TRUE(waitFor([&] { return backend().count("GET", "/sounds/lastUpdateId") == 1; }));
    QTest::qWait(100);
    // The stored u1 equals the server's, so the list comes from the store alone.
    EXPECT_EQ(listRequests(), 0);
    EXPECT_EQ(QCoro::waitFor(repo->getSoundBytes(2)), audioOf(2, 6));
}

TEST_F(AllSoundsRepoTest, ACheckThatCannotReadTheUpdateIdShowsAnErrorWhileNothingIsListed)
{
    // An empty body counts as a failure even with status 200, and the state then shows that 200
    // beside its error.
    const struct
    {
        const char *what;
        FakeAnswer answer;
        int status;
    } cases[] = {
        {"server error", FakeAnswer::text("down", 500), 500},
        {"success without a body", FakeAnswer::text(""), 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        backend().on("GET", "/sounds/lastUpdateId", c.answer);
        // Made anew in each round, so the second case starts without the error state of the first.
        HeldRepo repo;
        ASSERT_TRUE(waitFor([&] { return repo.state().hasError(); }));
        EXPECT_FALSE(repo.state().isLoading());
        EXPECT_EQ(repo.state().statusCode(), c.status);
        EXPECT_EQ(listRequests(), 0);
    }

    // With sounds listed, a failing check leaves them shown.
    syncOnce(QStringLiteral("u1"), {{1, QStringLiteral("Default"), 1, true}});
    // Replaces the id answer alone; the list and the audio would still be served.
    backend().on("GET", "/sounds/lastUpdateId", FakeAnswer::text("down", 500));
    HeldRepo repo;
    // The count tells that the request arrived, not that its answer was handled, so the queued
    // calls are run before the names are checked.
    ASSERT_TRUE(waitFor([&] { return backend().count("GET", "/sounds/lastUpdateId") >= 1; }));
    testsupport::flushQueuedCalls();
    EXPECT_EQ(repo.names(), QStringList({"Default"}));
}

TEST_F(AllSoundsRepoTest, ACheckSignedOutEndsAndALaterCheckRunsAgain)
{
    QCoro::waitFor(AuthenticationMgr::instance().logout(std::nullopt, true));
    ASSERT_FALSE(AuthenticationMgr::instance().isSignedIn());
    serve(QStringLiteral("u1"), {{1, QStringLiteral("Default"), 1, true}});
    // Requests made by the logout do not count below.
    backend().clearRequests();

    HeldRepo repo;
    // Signed out, the repository still reaches a loaded state, with an empty list.
    ASSERT_TRUE(repo.waitForNames({}));
    QCoro::waitFor(repo->refresh());
    EXPECT_EQ(backend().count("GET", "/sounds/lastUpdateId"), 0);

    backend().on("POST", "/auth/login",
                 FakeAnswer::json(testsupport::signInAnswer(testsupport::jwtWithClaims(R"({"unique_name":"nurse.one","sid":"s1"})"))));
    ASSERT_TRUE(answerOf(AuthenticationMgr::instance().authenticate(me, QStringLiteral("pw"))).success);
    // The same instance whose earlier checks ended without a request now completes a sync.
    QCoro::waitFor(repo->refresh());
    EXPECT_TRUE(repo.waitForNames({"Default"}));
    EXPECT_EQ(storedUpdateId(), QStringLiteral("u1"));
}

TEST_F(AllSoundsRepoTest, AnUpdateThatEndsAfterANewerOneStartedIsDropped)
{
    // The first list answer is slow and already old when it comes.
    int listAnswers = 0;
    backend().on("GET", "/sounds/lastUpdateId", FakeAnswer::text("u2"));
    // The first answer says u1 with version 1 and takes 500 ms, the second says u2 with version 2
    // at once. The id path says u2 throughout, so the first list is older than the id that led to
    // it.
    backend().on("GET", "/sounds", [&](const FakeRequest &) {
        if (++listAnswers == 1)
            return FakeAnswer::json(listJson(QStringLiteral("u1"), {{1, QStringLiteral("Old"), 1}})).after(500);
        return FakeAnswer::json(listJson(QStringLiteral("u2"), {{1, QStringLiteral("New"), 2}}));
    });
    backend().on("GET", soundPath(1), FakeAnswer::json(soundJson({1, QStringLiteral("New"), 2})));

    HeldRepo repo;
    // The announcement must come while the first list is still on its way; published earlier, it
    // might not overlap with it.
    ASSERT_TRUE(waitFor([&] { return listRequests() == 1; }));
    ASSERT_TRUE(publishSoundsChanged());
    ASSERT_TRUE(repo.waitForNames({"New"}));
    ASSERT_TRUE(waitFor([&] { return storedUpdateId() == QStringLiteral("u2"); }));

    // Past the old answer: nothing of it is shown or stored.
    QTest::qWait(700);
    EXPECT_EQ(listAnswers, 2);
    EXPECT_EQ(repo.names(), QStringList({"New"}));
    EXPECT_EQ(storedUpdateId(), QStringLiteral("u2"));
    EXPECT_EQ(QCoro::waitFor(storage().getSoundMetadata(1))->version, 2);
    // One download, for version 2. Acting on the old list would have shown here or in the stored
    // version.
    EXPECT_EQ(downloads(1), 1);
}

TEST_F(AllSoundsRepoTest, OneInstanceIsSharedAndTheLastReleaseUnsubscribesTheTopic)
{
    serve(QStringLiteral("u1"), {});
    // Acquired directly and not through HeldRepo, because the two releases are checked one at a
    // time.
    auto first = AllSoundsRepo::acquire();
    auto second = AllSoundsRepo::acquire();
    EXPECT_EQ(first, second);
    EXPECT_EQ(ResourceMgr::instance().countOf(repoKey), 2);
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("api/sounds")));
    first->release();
    EXPECT_FALSE(second->isDisposed());
    second->release();
    // The shared pointer still holds the object, so it can be asked after its last release.
    EXPECT_TRUE(second->isDisposed());
    EXPECT_EQ(ResourceMgr::instance().countOf(repoKey), 0);
    EXPECT_TRUE(waitFor([&] { return broker.unsubscribeCount(QStringLiteral("api/sounds")) > 0; }));
}

} // namespace

namespace {

// The program against the sandbox: its two sounds reach the local copy.
class AllSoundsRepoSandboxTest : public testsupport::SandboxSession {};

TEST_F(AllSoundsRepoSandboxTest, TheSandboxsSoundsAreDownloadedAndStored)
{
    HeldRepo repo;
    ASSERT_TRUE(repo.waitForNames({"Default Alert", "Rising Chime"}));
    // The update id is the sign that the sync is complete, so the audio can be read without
    // waiting for it.
    ASSERT_TRUE(waitFor([] { return storedUpdateId().has_value(); }));
    for (int id : {1, 2}) {
        const auto audio = storedAudio(id);
        ASSERT_TRUE(audio.has_value()) << id;
        EXPECT_TRUE(audio->startsWith("RIFF")) << id;
        // A WAV file starts with "RIFF", then four bytes of size, then "WAVE" at offset 8.
        EXPECT_EQ(audio->mid(8, 4), QByteArray("WAVE")) << id;
    }
    EXPECT_EQ(storedUpdateId(), QString::fromStdString(sandbox.demoData().soundsUpdateId()));
}

} // namespace
