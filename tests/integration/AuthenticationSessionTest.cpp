/*
 * Runs the signed-in session end to end against a fake HTTP back end, a real MQTT broker and an
 * in-memory secure store, with the real keyring in one test. The fixture starts both servers and
 * remembers their addresses; env.start() then builds the program, and a second start over the same
 * store plays a restart. A session comes from stored entries or from authenticate(), and ends by
 * the user's logout, a forced one or a refused token refresh. Tests then look at stored keys,
 * location, notifications, players and requests. Answers and delays must be set before the step
 * that meets them.
 */
#include "api/ApiMgr.h"
#include "api/ConnectionInfo.h"
#include "app/session/AuthenticationMgr.h"
#include "app/messages/BannerStatusHelper.h"
#include "app/messages/SnackBarMessageHelper.h"
#include "app/window/DesktopWindowMgr.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/AppRouter.h"
#include "platform/DeviceInfoMgr.h"
#include "core/ServiceLocator.h"
#include "pipeline/AlarmingNotificationIdProvider.h"
#include "pipeline/NotificationServiceMgr.h"
#include "platform/KeychainSecureStore.h"
#include "support/AllServicesAt.h"
#include "support/AppTestEnvironment.h"
#include "support/BrokerLauncher.h"
#include "support/EventLoopFlush.h"
#include "support/FakeBackend.h"
#include "support/MqttTestClient.h"
#include "support/SecretServiceCheck.h"
#include "support/UserNotificationsAnswer.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QScopeGuard>
#include <QUrlQuery>
#include <QUuid>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;

const QString refreshKey = QStringLiteral("StorageKey.refreshToken");
const QString accessKey = QStringLiteral("StorageKey.accessToken");
const QString usernameKey = QStringLiteral("StorageKey.username");
const QString displayNameKey = QStringLiteral("StorageKey.userDisplayName");
const QString invalidTokenText = QStringLiteral("Invalid access token received. Token must contain username.");

// A JSON Web Token with these claims (the signature is not checked here).
QByteArray jwt(const QByteArray &claimsJson)
{
    // Token parts use the URL-safe alphabet without padding, so they hold no plus, slash or equals
    // sign. That also lets authAnswer paste a token into JSON text without escaping.
    const auto part = [](const QByteArray &bytes) {
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return part(R"({"alg":"HS256","typ":"JWT"})") + '.' + part(claimsJson) + '.' + part("signature");
}

// The name beside the token is "typed", unlike the token's unique_name, so a test can tell which
// one the session took. "refresh-9" marks a pair from a sign-in, against "refresh-1" from the
// store and "refresh-2" from a refresh. The access token goes in unescaped and must hold no quote
// or backslash.
QByteArray authAnswer(const QByteArray &accessToken, bool isRelativeTime = false)
{
    return R"({"refreshToken":"refresh-9","accessToken":")" + accessToken +
           R"(","username":"typed","displayName":"Nurse One","settings":{"isRelativeTime":)" +
           (isRelativeTime ? "true" : "false") + "}}";
}

// QCoro::waitFor wants a result it can make empty first.
QCoro::Task<std::optional<NetworkResponse<void>>> authenticating(QString username, QString password)
{
    co_return co_await AuthenticationMgr::instance().authenticate(std::move(username), std::move(password));
}

NetworkResponse<void> authenticate(const QString &username, const QString &password)
{
    // The dereference holds because authenticating() returns a response on each normal path; the
    // optional is there only for waitFor.
    return *QCoro::waitFor(authenticating(username, password));
}

nlohmann::json bodyOf(const testsupport::FakeRequest &request)
{
    // Exceptions are off: a body that is no JSON gives a discarded value, which fails the
    // comparison in the test instead of throwing out of it.
    return nlohmann::json::parse(request.body.toStdString(), nullptr, false);
}

// The session against the fake back end over HTTP and the real broker.
class AuthenticationSessionTest : public ::testing::Test
{
protected:
    // The session's ringtone queue makes one player at its start; the
    // disconnect sound's comes after it.
    static constexpr int queuePlayers = 1;

    void SetUp() override
    {
        // The broker and the back end come first because serverInfo() reads their port and
        // address. The server is remembered before a test calls env.start(), which each test does
        // itself so that it can prepare the store.
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        ASSERT_TRUE(backend.listen());
        ASSERT_TRUE(env.rememberServer(serverInfo()));
    }

    ConnectionInfo serverInfo() const
    {
        return testsupport::allServicesAt(backend.baseUrl(), QStringLiteral("127.0.0.1"),
                                          QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port()));
    }

    // A session left by an earlier run of the program.
    void storeSession()
    {
        // Put straight into the map, so these entries do not appear among the store's recorded
        // calls. It has to happen before env.start(), where a session is restored.
        auto &entries = env.memoryStore->entries;
        entries.insert(refreshKey, QStringLiteral("refresh-1"));
        entries.insert(accessKey, QStringLiteral("access-1"));
        entries.insert(usernameKey, QStringLiteral("nurse.one"));
        entries.insert(displayNameKey, QStringLiteral("Nurse One"));
    }

    // Starts signed in with the stored session and waits for the broker to
    // have the user's logout topic.
    void startSignedIn()
    {
        storeSession();
        ASSERT_TRUE(env.start().ok());
        ASSERT_TRUE(AuthenticationMgr::instance().isSignedIn());
        // A message published before the broker has the subscription would not reach the client,
        // so tests that publish to this topic rely on this wait.
        ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("user/nurse.one/logout")));
    }

    // Signs in through the login screen's call with a token naming nurse.one.
    NetworkResponse<void> signIn(const QString &typedName = QStringLiteral("NURSE.ONE"))
    {
        // The answer stays in place for later sign-ins of the same test. The typed name is in
        // capitals and the token's is not, so "nurse.one" in the store can only come from the
        // token or from an older session.
        backend.on("POST", "/auth/login",
                   testsupport::FakeAnswer::json(authAnswer(jwt(R"({"unique_name":"nurse.one","sid":"s1"})"))));
        return authenticate(typedName, QStringLiteral("pw secret"));
    }

    bool waitForLogoutEnd()
    {
        // For logouts that hand back no task to wait for. Both conditions are needed, since the
        // user can be signed out while the notification service is still stopping, or the other
        // way round.
        return waitFor([] {
            return !AuthenticationMgr::instance().isSignedIn() && !NotificationServiceMgr::instance().isRunning();
        });
    }

    static QString location() { return NavigationMgr::instance().router().location(); }
    // Three outcomes: no value at the login screen without a reason, the decoded reason when there
    // is one, and elsewhere a text naming the location, which equals no expected reason and so
    // shows up in the failure. A "%20" in the query is read back as a space.
    static std::optional<QString> logOffReason()
    {
        const QUrl url(location());
        if (url.path() != QLatin1String("/login"))
            return QStringLiteral("not at the login screen: ") + location();
        const QUrlQuery query(url);
        if (!query.hasQueryItem(QStringLiteral("logOffReason")))
            return std::nullopt;
        return query.queryItemValue(QStringLiteral("logOffReason"), QUrl::FullyDecoded);
    }

    // What every end of a session leaves: the tokens gone, the names kept,
    // nobody signed in, nothing left of the session on screen.
    void expectSessionEndedKeepingTheNames()
    {
        const auto &entries = env.memoryStore->entries;
        EXPECT_FALSE(entries.contains(refreshKey));
        EXPECT_FALSE(entries.contains(accessKey));
        EXPECT_EQ(entries.value(usernameKey), QStringLiteral("nurse.one"));
        EXPECT_EQ(entries.value(displayNameKey), QStringLiteral("Nurse One"));
        auto &session = AuthenticationMgr::instance();
        EXPECT_FALSE(session.isSignedIn());
        EXPECT_EQ(session.currentUser(), UserDetails{});
        EXPECT_FALSE(DesktopWindowMgr::instance().isPreventClose());
        EXPECT_FALSE(NotificationServiceMgr::instance().isRunning());
        // Exactly one withdrawal shows that the ending ran once, even where two causes of a logout
        // overlapped.
        EXPECT_EQ(env.localNotifications->cancelAlls, 1);
        EXPECT_FALSE(BannerStatusHelper::instance().isConnectionLost.value());
        // Asks the session itself, since a token gone from the store could still be held in
        // memory. The call has to succeed with no token in it, which is different from failing.
        const auto token = QCoro::waitFor(session.getCurrentAccessToken());
        ASSERT_TRUE(token.ok());
        EXPECT_FALSE(token.value());
    }

    // The disconnect sound of a logout the user did not ask for: played once,
    // then its player is disposed of when it ends.
    void expectDisconnectSound()
    {
        // Players are numbered in the order they were made: with one for the queue, the disconnect
        // sound's is at index 1 of two. Being made and being given a sound are separate steps, so
        // the wait covers both.
        ASSERT_TRUE(waitFor([this] {
            return env.audioPlayersMade() == queuePlayers + 1 && env.audioPlayers[queuePlayers] &&
                   !env.audioPlayers[queuePlayers]->played.isEmpty();
        }));
        const QPointer<testsupport::FakeAudioPlayer> player = env.audioPlayers[queuePlayers];
        EXPECT_EQ(player->played, QStringList{QStringLiteral("sound/disconnected.wav")});
        // The fake does not end its sound by itself; without this the logout's sound would still
        // be waiting. Afterwards the player may be deleted or only disposed of, and the null check
        // comes first so that a deleted one is not read.
        player->finish();
        EXPECT_TRUE(waitFor([&player] { return !player || player->disposed; }));
    }

    testsupport::AppTestEnvironment env;
    testsupport::BrokerLauncher broker;
    testsupport::FakeBackend backend;
};

TEST_F(AuthenticationSessionTest, SignInStoresBothTokensAndTheUniqueNameOfTheToken)
{
    ASSERT_TRUE(env.start().ok());
    backend.on("PUT", "/user/settings", testsupport::FakeAnswer::statusOnly(200));
    // Drops the calls of the start, so the exact list compared below holds the sign-in's alone.
    env.memoryStore->calls.clear();

    const auto response = signIn(QStringLiteral("NURSE.ONE"));
    EXPECT_TRUE(response.success);
    EXPECT_EQ(response.statusCode, 0);

    ASSERT_EQ(backend.count("POST", "/auth/login"), 1);
    const auto login = bodyOf(backend.requestsTo("POST", "/auth/login")[0]);
    EXPECT_EQ(login["username"], "NURSE.ONE");
    EXPECT_EQ(login["password"], "pw secret");
    EXPECT_EQ(login["deviceId"], testsupport::AppTestEnvironment::deviceId.toStdString());

    const auto &entries = env.memoryStore->entries;
    EXPECT_EQ(entries.value(refreshKey), QStringLiteral("refresh-9"));
    EXPECT_EQ(entries.value(accessKey), QString::fromLatin1(jwt(R"({"unique_name":"nurse.one","sid":"s1"})")));
    EXPECT_EQ(entries.value(usernameKey), QStringLiteral("nurse.one")) << "the token's name, not the typed one";
    EXPECT_EQ(entries.value(displayNameKey), QStringLiteral("Nurse One"));
    // The sign-in request looked for an access token once; then the four writes, in order.
    EXPECT_EQ(env.memoryStore->calls, (QStringList{QStringLiteral("read ") + accessKey,
                                                    QStringLiteral("write ") + refreshKey,
                                                    QStringLiteral("write ") + accessKey,
                                                    QStringLiteral("write ") + usernameKey,
                                                    QStringLiteral("write ") + displayNameKey}));
    // Cleared again so that the check for reads at the end covers only what follows the sign-in.
    env.memoryStore->calls.clear();

    auto &session = AuthenticationMgr::instance();
    EXPECT_TRUE(session.isSignedIn());
    EXPECT_EQ(session.currentUser(), (UserDetails{QStringLiteral("nurse.one"), QStringLiteral("Nurse One")}));
    EXPECT_TRUE(DesktopWindowMgr::instance().isPreventClose());
    EXPECT_TRUE(NotificationServiceMgr::instance().isRunning());
    EXPECT_TRUE(broker.waitForSubscription(QStringLiteral("user/nurse.one/logout")));

    // The answer's setting is sent back at every sign-in.
    // Other requests of the session's start may come before it.
    ASSERT_TRUE(waitFor([&] { return backend.count("PUT", "/user/settings") >= 1; }));
    // The wait asks for at least one request and this for exactly one, so a second one already
    // arrived fails here instead of running the wait into its timeout.
    ASSERT_EQ(backend.count("PUT", "/user/settings"), 1);
    EXPECT_EQ(bodyOf(backend.requestsTo("PUT", "/user/settings")[0]), nlohmann::json::parse(R"({"isRelativeTime":false})"));
    EXPECT_FALSE(session.userSettingsMgr().isRelativeTime.value());

    // From now on the session's requests and the broker's sign-in take the token from memory.
    EXPECT_EQ(QCoro::waitFor(session.getCurrentAccessToken()).value(), entries.value(accessKey));
    EXPECT_TRUE(env.memoryStore->calls.filter(QStringLiteral("read ")).isEmpty()) << env.memoryStore->calls.join(", ").toStdString();
}

TEST_F(AuthenticationSessionTest, AFailedSignInAnswersWhyAndStoresNothing)
{
    struct Case
    {
        const char *name;
        testsupport::FakeAnswer answer;
        int statusCode;
        std::optional<QString> error;
    };
    // Two kinds of failure: a refusal by the server passes its HTTP status on, while an answer
    // whose token cannot be used gives status 0 with the session's own text. Where error has no
    // value, the text is not compared.
    const Case cases[] = {
        {"wrong credentials", testsupport::FakeAnswer::statusOnly(401), 401, std::nullopt},
        {"server error", testsupport::FakeAnswer::statusOnly(500), 500, std::nullopt},
        {"token without the claim", testsupport::FakeAnswer::json(authAnswer(jwt(R"({"name":"x"})"))), 0,
         invalidTokenText},
        {"empty claim", testsupport::FakeAnswer::json(authAnswer(jwt(R"({"unique_name":""})"))), 0, invalidTokenText},
        {"claim that is no text", testsupport::FakeAnswer::json(authAnswer(jwt(R"({"unique_name":42})"))), 0,
         invalidTokenText},
        {"no token at all", testsupport::FakeAnswer::json(authAnswer("not-a-token")), 0, invalidTokenText},
        {"claims that are no JSON", testsupport::FakeAnswer::json(authAnswer("e30.bm90IGpzb24.c2ln")), 0,
         invalidTokenText},
    };
    ASSERT_TRUE(env.start().ok());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("POST", "/auth/login", c.answer);
        const auto response = authenticate(QStringLiteral("nurse"), QStringLiteral("pw"));
        EXPECT_FALSE(response.success);
        EXPECT_EQ(response.statusCode, c.statusCode);
        if (c.error) {
            EXPECT_EQ(response.error, c.error);
        }
        // Holds after each case without clearing, because the store starts empty and no case may
        // leave anything in it.
        EXPECT_TRUE(env.memoryStore->entries.isEmpty());
        EXPECT_FALSE(AuthenticationMgr::instance().isSignedIn());
        EXPECT_FALSE(NotificationServiceMgr::instance().isRunning());
        EXPECT_FALSE(DesktopWindowMgr::instance().isPreventClose());
    }
    // A refusal is logged with the name and status, never with the password.
    const auto refused = std::find_if(env.logger->records.begin(), env.logger->records.end(), [](const auto &r) {
        return r.message == QStringLiteral("Failed to authenticate user. {username} {statusCode} {message}");
    });
    ASSERT_NE(refused, env.logger->records.end());
    ASSERT_EQ(refused->messageArgs.size(), 3);
    EXPECT_EQ(refused->messageArgs.mid(0, 2), (QStringList{QStringLiteral("nurse"), QStringLiteral("401")}));
    EXPECT_EQ(refused->level, AppLogLevel::info);
    for (const auto &record : env.logger->records)
        EXPECT_FALSE(record.messageArgs.contains(QStringLiteral("pw")));
}

// Where the secure store fails: at the start's read, at the sign-in's
// writes, at a token refresh's writes.
enum class StoreFailure { atStart, atSignIn, atRefresh };

class ASecureStoreThatFails : public AuthenticationSessionTest, public ::testing::WithParamInterface<StoreFailure>
{
protected:
    // The listener writes into messages through this, so it is cancelled before the fixture's
    // members go.
    void TearDown() override { snackbars.cancel(); }

    const QString notice = QStringLiteral("Your sign-in cannot be kept securely on this computer: you will have to "
                                          "sign in again after Korimba restarts.");
    std::vector<SnackbarMessage> messages;
    StreamSubscription snackbars;
};

// The session goes on from memory for this run, with nothing written
// anywhere; the user is told once, and the next start is signed out.
TEST_P(ASecureStoreThatFails, KeepsTheSessionInMemoryForThisRunAndTellsOnce)
{
    const StoreFailure failure = GetParam();
    auto &store = *env.memoryStore;
    // Only this failure has to be in place before the start, since it is the start's read that
    // meets it. The other two begin with a working store: empty for the sign-in, with a session in
    // it for the refresh.
    if (failure == StoreFailure::atStart) {
        storeSession();
        store.readError = QStringLiteral("no Secret Service");
    }
    if (failure == StoreFailure::atRefresh)
        ASSERT_NO_FATAL_FAILURE(startSignedIn());
    else
        ASSERT_TRUE(env.start().ok());
    // Joined after the start, also when the start is what failed, so the notice has to reach a
    // listener that was not there at the moment of the failure.
    snackbars = SnackBarMessageHelper::instance().onSnackbar().listen(
        [this](const SnackbarMessage &m) { messages.push_back(m); });
    auto &session = AuthenticationMgr::instance();

    switch (failure) {
    case StoreFailure::atStart:
        EXPECT_FALSE(session.isSignedIn()) << "a session that cannot be read is not restored";
        ASSERT_TRUE(signIn().success);
        break;
    case StoreFailure::atSignIn:
        // The name is the third of the four writes, after both tokens. When it fails the store
        // already holds half a session, which is what the check for the two token keys further
        // down is about.
        store.failingWrites = {usernameKey};
        store.writeError = QStringLiteral("keyring full");
        ASSERT_TRUE(signIn().success);
        break;
    case StoreFailure::atRefresh:
        store.writeError = QStringLiteral("keyring full");
        // Goes the way of a real refresh: the pair is read first, then the new tokens are handed
        // back. The save has to answer ok although the store refuses them, since the session goes
        // on from memory.
        ASSERT_TRUE(QCoro::waitFor(session.getCurrentRefreshTokenAndUsername()).ok());
        ASSERT_TRUE(
            QCoro::waitFor(session.saveNewAccessTokens(QStringLiteral("refresh-2"), QStringLiteral("access-2"))).ok());
        break;
    }
    // After a refresh the current token is the new one; in the other two cases it is the token of
    // the sign-in just made.
    const QString signedInAccess = failure == StoreFailure::atRefresh
                                       ? QStringLiteral("access-2")
                                       : QString::fromLatin1(jwt(R"({"unique_name":"nurse.one","sid":"s1"})"));
    EXPECT_TRUE(session.isSignedIn());
    EXPECT_TRUE(NotificationServiceMgr::instance().isRunning());
    EXPECT_EQ(session.currentUser().uniqueName, QStringLiteral("nurse.one"));
    EXPECT_EQ(QCoro::waitFor(session.getCurrentAccessToken()).value(), std::optional(signedInAccess));
    // A store that took part of a session keeps none of it, this one's or an older one's.
    EXPECT_FALSE(store.entries.contains(refreshKey));
    EXPECT_FALSE(store.entries.contains(accessKey));
    const auto why = std::find_if(env.logger->errors.begin(), env.logger->errors.end(), [](const auto &e) {
        return e.message ==
               std::optional(QStringLiteral("The secure store failed: the session is kept in memory until the program ends"));
    });
    ASSERT_NE(why, env.logger->errors.end());
    EXPECT_EQ(why->error, failure == StoreFailure::atStart ? QStringLiteral("no Secret Service") : QStringLiteral("keyring full"));

    // The store is no longer used this run: a log-off and a new sign-in
    // neither touch it nor tell again.
    ASSERT_TRUE(waitFor([&] { return !messages.empty(); }));
    // Cleared only once the notice has arrived, so from here on a single call of any kind to the
    // store fails the check below.
    store.calls.clear();
    backend.on("POST", "/auth/logoff", testsupport::FakeAnswer::statusOnly(200));
    QCoro::waitFor(session.logout());
    ASSERT_FALSE(session.isSignedIn());
    ASSERT_TRUE(signIn().success);
    EXPECT_TRUE(session.isSignedIn());
    EXPECT_TRUE(store.calls.isEmpty()) << store.calls.join(QStringLiteral(", ")).toStdString();
    // Lets queued calls run first, so that a second notice on its way would have arrived or be
    // counted as waiting.
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    // A second one would wait behind the first.
    EXPECT_EQ(SnackBarMessageHelper::instance().waitingCount(), 0u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, notice);
    EXPECT_FALSE(messages[0].isError);

    // The next start over the same store: signed out.
    ASSERT_TRUE(env.start().ok());
    EXPECT_FALSE(AuthenticationMgr::instance().isSignedIn());

    // A store that works again but still holds what it could not remove
    // (a locked keyring answers removals it does not make): what it holds is
    // an older session, or half of one, and is not restored.
    store.readError.reset();
    store.writeError.reset();
    store.failingWrites.clear();
    store.entries.insert(refreshKey, QStringLiteral("refresh-spent"));
    store.entries.insert(accessKey, QStringLiteral("access-spent"));
    store.entries.insert(usernameKey, QStringLiteral("nurse.two"));
    // Removals now leave the entries where they are, and both reads and writes work. The refusal
    // to restore therefore cannot rest on the tokens being gone or unreadable.
    store.removeKeeps = true;
    ASSERT_TRUE(env.start().ok());
    EXPECT_FALSE(AuthenticationMgr::instance().isSignedIn()) << "a session the store kept from a failed run is restored";
    // A sign-in the store keeps whole is restored again.
    store.removeKeeps = false;
    // One sign-in the store takes completely has to lift the refusal; the start after it reads the
    // session back as usual.
    ASSERT_TRUE(signIn().success);
    ASSERT_TRUE(env.start().ok());
    EXPECT_TRUE(AuthenticationMgr::instance().isSignedIn());
}

// A keyring that waits on an unlock prompt nobody answers holds the start
// only so long: the program starts signed out, and a sign-in holds its
// session for this run.
TEST_F(AuthenticationSessionTest, AStoreThatNeverAnswersHoldsTheStartOnlyToItsLimit)
{
    storeSession();
    auto &store = *env.memoryStore;
    // Reads stay unanswered until the completer is completed further down, so without a limit the
    // start would not come back.
    store.readHold = std::make_shared<Completer<bool>>();
    // The limit is a static shared by the tests of this process. It is cut to 300 ms to keep the
    // test short, and the guard restores it even when an assertion leaves early.
    const auto limit = std::exchange(AuthenticationMgr::startStoreLimit, std::chrono::milliseconds(300));
    const auto restoreLimit = qScopeGuard([&] { AuthenticationMgr::startStoreLimit = limit; });
    ASSERT_TRUE(env.start().ok());
    auto &session = AuthenticationMgr::instance();
    EXPECT_FALSE(session.isSignedIn());
    ASSERT_TRUE(signIn().success);
    EXPECT_TRUE(session.isSignedIn());
    EXPECT_TRUE(NotificationServiceMgr::instance().isRunning());
    // Its answer, when it comes, changes nothing.
    store.readHold->complete(true);
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_TRUE(session.isSignedIn());
    EXPECT_EQ(session.currentUser().uniqueName, QStringLiteral("nurse.one"));
}

INSTANTIATE_TEST_SUITE_P(Where, ASecureStoreThatFails,
                         ::testing::Values(StoreFailure::atStart, StoreFailure::atSignIn, StoreFailure::atRefresh),
                         [](const ::testing::TestParamInfo<StoreFailure> &info) {
                             // Gives the last part of the test's name, for example "AtTheSignIn".
                             // The return after the switch is there for the function's end; none
                             // of the three values reaches it.
                             switch (info.param) {
                             case StoreFailure::atStart:
                                 return "AtTheStart";
                             case StoreFailure::atSignIn:
                                 return "AtTheSignIn";
                             case StoreFailure::atRefresh:
                                 return "AtATokenRefresh";
                             }
                             return "";
                         });

TEST_F(AuthenticationSessionTest, TheUsersOwnLogOffTellsTheServerAndPlaysNoSound)
{
    ASSERT_TRUE(env.start().ok());
    ASSERT_TRUE(signIn().success);
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("user/nurse.one/logout")));
    backend.on("POST", "/auth/logoff", testsupport::FakeAnswer::statusOnly(200));
    // Set by hand so that the later check sees the logout take the banner away, not a banner that
    // was never there.
    BannerStatusHelper::instance().isConnectionLost.setValue(true);

    QCoro::waitFor(AuthenticationMgr::instance().logout());

    ASSERT_EQ(backend.count("POST", "/auth/logoff"), 1);
    EXPECT_EQ(bodyOf(backend.requestsTo("POST", "/auth/logoff")[0]),
              nlohmann::json::parse(R"({"refreshToken":"refresh-9","username":"nurse.one"})"));
    EXPECT_EQ(logOffReason(), std::nullopt);
    expectSessionEndedKeepingTheNames();
    // Still only the queue's player: the user's own log-off makes none for a disconnect sound.
    EXPECT_EQ(env.audioPlayersMade(), queuePlayers);
    // The broker's own log shows that the client really left, which the session's flags alone
    // would not.
    EXPECT_TRUE(broker.waitForLog(QStringLiteral("disconnected")));
}

TEST_F(AuthenticationSessionTest, AFailedLogOffIsLoggedAndTheSessionEndsAllTheSame)
{
    startSignedIn();
    // The server's refusal must not keep the user signed in: the ending is checked in full, and
    // the status appears only in the log.
    backend.on("POST", "/auth/logoff", testsupport::FakeAnswer::statusOnly(500));

    QCoro::waitFor(AuthenticationMgr::instance().logout());

    EXPECT_EQ(backend.count("POST", "/auth/logoff"), 1);
    expectSessionEndedKeepingTheNames();
    const auto logged = std::find_if(env.logger->records.begin(), env.logger->records.end(), [](const auto &r) {
        return r.message == QStringLiteral("Failed to log off user. {statusCode} {message}");
    });
    ASSERT_NE(logged, env.logger->records.end());
    EXPECT_EQ(logged->messageArgs.value(0), QStringLiteral("500"));
}

// The user logs off with an expired access token, or while another
// request's refresh of it still runs: the log-off is retried once with the
// renewed token and reaches the server.
class ALogOffWithAnExpiredToken : public AuthenticationSessionTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ALogOffWithAnExpiredToken, IsRetriedWithTheRenewedTokenAndReachesTheServer)
{
    const bool refreshAlreadyRunning = GetParam();
    startSignedIn();
    // Answers by the token in the header and not by the number of calls, so a retry that still
    // carries the old token is refused again.
    const auto onlyTheRenewedToken = [](const testsupport::FakeRequest &r) {
        return r.header("authorization") == "Bearer access-2" ? testsupport::FakeAnswer::statusOnly(200)
                                                               : testsupport::FakeAnswer::text("token expired", 401);
    };
    // The server ends the session its body's refresh token names, and knows
    // only the newest one: the one the refresh spent is refused.
    const auto onlyTheRenewedPair = [onlyTheRenewedToken](const testsupport::FakeRequest &r) {
        if (nlohmann::json::parse(r.body.toStdString(), nullptr, false).value("refreshToken", "") != "refresh-2")
            return testsupport::FakeAnswer::text("unknown refresh token", 401);
        return onlyTheRenewedToken(r);
    };
    // The log-off needs both halves renewed: "refresh-2" in the body and "access-2" in the header.
    // Sending the same request again with only a new header would be answered 401.
    backend.on("POST", "/auth/logoff", onlyTheRenewedPair);
    backend.on("PUT", "/user/settings", onlyTheRenewedToken);
    // With another refresh running, the answer is held back for 600 ms, so that the log-off meets
    // the refresh before it has finished.
    backend.on("POST", "/auth/refresh",
               testsupport::FakeAnswer::json(R"({"refreshToken":"refresh-2","accessToken":"access-2"})")
                   .after(refreshAlreadyRunning ? 600 : 0));
    auto &session = AuthenticationMgr::instance();
    // The request starts when the task is made, not when it is awaited. The task is kept here so
    // that the log-off can overlap it and its result can be looked at in the end.
    std::optional<QCoro::Task<RestResponse<void>>> other;
    if (refreshAlreadyRunning) {
        other = ApiMgr::instance().userManagementApiClient.updateUserSettings({.isRelativeTime = true});
        ASSERT_TRUE(waitFor([&] { return backend.count("POST", "/auth/refresh") == 1; }));
    }

    QCoro::waitFor(session.logout());

    // One refresh in both variants: a log-off that meets 401 while another request is already
    // renewing the token must use that renewal. A second refresh would spend the new token.
    EXPECT_EQ(backend.count("POST", "/auth/refresh"), 1);
    const auto logoffs = backend.requestsTo("POST", "/auth/logoff");
    ASSERT_GE(logoffs.size(), 2);
    EXPECT_EQ(logoffs.front().header("authorization"), QByteArray("Bearer access-1"));
    EXPECT_EQ(logoffs.back().header("authorization"), QByteArray("Bearer access-2"));
    EXPECT_EQ(nlohmann::json::parse(logoffs.back().body.toStdString())["refreshToken"], "refresh-2")
        << "the session the server ends is named by the renewed refresh token";
    // The first 401 is an expected step of the retry and must not be logged as a failed log-off.
    for (const auto &r : env.logger->records)
        EXPECT_FALSE(r.message.startsWith(QStringLiteral("Failed to log off user"))) << r.messageArgs.join(' ').toStdString();
    expectSessionEndedKeepingTheNames();
    // The request that set off the refresh must get its own retry through as well, although the
    // session ended meanwhile.
    if (other)
        EXPECT_EQ(QCoro::waitFor(std::move(*other)).statusCode(), 200);
}

INSTANTIATE_TEST_SUITE_P(When, ALogOffWithAnExpiredToken, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "AnotherRequestsRefreshRuns" : "ItMeets401Itself");
                         });

TEST_F(AuthenticationSessionTest, ASignInRightAfterALogoutIsNotUndoneByIt)
{
    startSignedIn();
    backend.on("POST", "/auth/logoff", testsupport::FakeAnswer::statusOnly(200));
    // The logout is still withdrawing notifications when the user signs in again.
    env.localNotifications->cancelAllDelayMs = 300;
    auto &session = AuthenticationMgr::instance();
    auto loggingOut = session.logout();
    // The login screen is shown while the 300 ms withdrawal still holds the logout, which is the
    // moment a quick user could sign in.
    ASSERT_TRUE(waitFor([] { return QUrl(location()).path() == QLatin1String("/login"); }));

    const auto response = signIn();
    // The logout is awaited after the sign-in, so the checks below see what is left once both have
    // finished. A late removal of tokens or a late stop of the service would show there.
    QCoro::waitFor(std::move(loggingOut));

    EXPECT_TRUE(response.success);
    EXPECT_TRUE(session.isSignedIn());
    EXPECT_TRUE(NotificationServiceMgr::instance().isRunning());
    EXPECT_TRUE(DesktopWindowMgr::instance().isPreventClose());
    EXPECT_EQ(env.memoryStore->entries.value(refreshKey), QStringLiteral("refresh-9"));
}

TEST_F(AuthenticationSessionTest, ARefreshThatEndsAfterTheLogoutStoresNoSessionAgain)
{
    startSignedIn();
    backend.on("POST", "/auth/logoff", testsupport::FakeAnswer::statusOnly(200));
    auto &session = AuthenticationMgr::instance();

    // A refresh reads the pair, the user logs off meanwhile, then the refresh
    // comes back with new tokens.
    const auto pair = QCoro::waitFor(session.getCurrentRefreshTokenAndUsername());
    ASSERT_EQ(pair.value().first, std::optional(QStringLiteral("refresh-1")));
    QCoro::waitFor(session.logout());
    // The save comes from a refresh begun in the session that has ended. It has to fail and write
    // nothing, and the last check makes sure that the token did not stay in memory either.
    const auto saved = QCoro::waitFor(session.saveNewAccessTokens(QStringLiteral("refresh-2"), QStringLiteral("access-2")));

    EXPECT_FALSE(saved.ok());
    EXPECT_FALSE(env.memoryStore->entries.contains(refreshKey));
    EXPECT_FALSE(env.memoryStore->entries.contains(accessKey));
    EXPECT_FALSE(QCoro::waitFor(session.getCurrentAccessToken()).value());
}

TEST_F(AuthenticationSessionTest, ARefreshStoresTheNewPairAndTheNextRequestsUseIt)
{
    startSignedIn();
    auto &session = AuthenticationMgr::instance();
    ASSERT_TRUE(QCoro::waitFor(session.getCurrentRefreshTokenAndUsername()).ok());
    env.memoryStore->calls.clear();

    ASSERT_TRUE(QCoro::waitFor(session.saveNewAccessTokens(QStringLiteral("refresh-2"), QStringLiteral("access-2"))).ok());
    // The exact list shows that a refresh writes the two tokens in this order and leaves both
    // names alone.
    EXPECT_EQ(env.memoryStore->calls, (QStringList{QStringLiteral("write ") + refreshKey,
                                                    QStringLiteral("write ") + accessKey}));
    EXPECT_EQ(QCoro::waitFor(session.getCurrentAccessToken()).value(), std::optional(QStringLiteral("access-2")));
    EXPECT_EQ(env.memoryStore->entries.value(refreshKey), QStringLiteral("refresh-2"));
    EXPECT_EQ(env.memoryStore->calls.size(), 2) << "read from memory";
}

TEST_F(AuthenticationSessionTest, ARestoredSessionEndsWhenTheServerForcesALogoutOfThisDevice)
{
    startSignedIn();
    BannerStatusHelper::instance().isConnectionLost.setValue(true);

    // Plays the server's part on the real broker, so the message takes the same way as in use. The
    // payload is the device's id, which is what makes the logout concern this device.
    testsupport::MqttTestClient server;
    ASSERT_TRUE(server.connectAndWait(broker));
    ASSERT_TRUE(server.publishAndWait(QStringLiteral("user/nurse.one/logout"),
                                      testsupport::AppTestEnvironment::deviceId.toUtf8()));

    ASSERT_TRUE(waitForLogoutEnd());
    EXPECT_EQ(logOffReason(), std::optional(QStringLiteral("You have been logged out by the system")));
    expectSessionEndedKeepingTheNames();
    expectDisconnectSound();
    EXPECT_EQ(backend.count("POST", "/auth/logoff"), 0) << "the server ended it already";
}

TEST_F(AuthenticationSessionTest, AForcedLogoutOfAnotherDeviceOrWithoutADeviceEndsNothing)
{
    startSignedIn();
    // The handler is called directly because there is no event to wait for when nothing should
    // happen. A cast to a reference throws if the service is of another class, which fails the
    // test.
    auto &service = dynamic_cast<NotificationService &>(NotificationServiceMgr::instance().notificationService());
    service._onForcedLogout(QStringLiteral("another-device"));
    service._onForcedLogout(QString());

    auto &session = AuthenticationMgr::instance();
    EXPECT_TRUE(session.isSignedIn());
    EXPECT_TRUE(NotificationServiceMgr::instance().isRunning());
    EXPECT_TRUE(env.memoryStore->entries.contains(refreshKey));
    EXPECT_EQ(env.audioPlayersMade(), queuePlayers);
}

// The ways a session is ended here: the user's own call to logout(), the forced-logout handler
// called with this device's id, and the signal that access to the server has been given up.
enum class LogoutCause
{
    user,
    forced,
    expired,
};

struct OverlapCase
{
    const char *name;
    LogoutCause first;
    LogoutCause second;
};

// Found by the test framework when it prints a parameter; without it a failure would show the
// bytes of the struct.
void PrintTo(const OverlapCase &c, std::ostream *os)
{
    *os << c.name;
}

// A second logout that starts while the first still runs.
class OverlappingLogoutTest : public AuthenticationSessionTest, public ::testing::WithParamInterface<OverlapCase>
{
protected:
    // Only the user's logout hands back a task. The other two are set off as events, so the test
    // has to watch the session's state to know when they are over.
    std::optional<QCoro::Task<void>> begin(LogoutCause cause)
    {
        switch (cause) {
        case LogoutCause::user:
            return AuthenticationMgr::instance().logout();
        case LogoutCause::forced:
            // What the forced-logout topic of this device calls.
            dynamic_cast<NotificationService &>(NotificationServiceMgr::instance().notificationService())
                ._onForcedLogout(testsupport::AppTestEnvironment::deviceId);
            break;
        case LogoutCause::expired:
            ApiMgr::instance().logoutRequired.add({});
            break;
        }
        return std::nullopt;
    }
};

TEST_P(OverlappingLogoutTest, EndsTheSessionOnceWithOneDisconnectSound)
{
    const OverlapCase &c = GetParam();
    startSignedIn();
    // The first logout is held where a second can still come: at the
    // server's log-off, or at withdrawing the toasts.
    testsupport::FakeAnswer slowLogoff = testsupport::FakeAnswer::statusOnly(200);
    // The two delays keep the first logout open: 800 ms at the server for the user's, 500 ms at
    // the withdrawal for one that does not call the server.
    slowLogoff.delayMs = 800;
    backend.on("POST", "/auth/logoff", slowLogoff);
    env.localNotifications->cancelAllDelayMs = 500;
    env.memoryStore->calls.clear();

    auto first = begin(c.first);
    // Each cause is waited for at the place where it is held, so the second logout starts while
    // the first is provably under way. The check that follows confirms that the session has not
    // ended yet.
    if (c.first == LogoutCause::user)
        ASSERT_TRUE(waitFor([&] { return backend.count("POST", "/auth/logoff") == 1; }));
    else
        ASSERT_TRUE(waitFor([&] { return env.localNotifications->cancelAlls == 1; }));
    ASSERT_TRUE(AuthenticationMgr::instance().isSignedIn());
    auto second = begin(c.second);

    ASSERT_TRUE(waitForLogoutEnd());
    if (first)
        QCoro::waitFor(std::move(*first));
    if (second)
        QCoro::waitFor(std::move(*second));
    ASSERT_TRUE(testsupport::flushQueuedCalls());

    expectSessionEndedKeepingTheNames();
    // Two removals are the refresh and the access token; a second logout running through on its
    // own would make four.
    EXPECT_EQ(env.memoryStore->calls.filter(QStringLiteral("remove ")).size(), 2) << "each token removed once";
    // The server is told only when the user's logout came first. If a forced logout is already
    // running, the user's call joins it and sends nothing.
    EXPECT_EQ(backend.count("POST", "/auth/logoff"), c.first == LogoutCause::user ? 1 : 0);
    expectDisconnectSound();
    // Runs what is still queued before counting again, so a second disconnect sound that starts
    // late would raise the number above two.
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(env.audioPlayersMade(), queuePlayers + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Overlaps, OverlappingLogoutTest,
    ::testing::Values(OverlapCase{"ForcedWhileTheUserLogsOff", LogoutCause::user, LogoutCause::forced},
                      OverlapCase{"TheUserLogsOffWhileAForcedLogoutRuns", LogoutCause::forced, LogoutCause::user},
                      OverlapCase{"ExpiredWhileAForcedLogoutRuns", LogoutCause::forced, LogoutCause::expired}),
    [](const ::testing::TestParamInfo<OverlapCase> &info) { return std::string(info.param.name); });

// A notification whose tone is still being queued, its sound slow to start,
// when the user logs off; the sound starts while the logout withdraws the
// toasts. Shown as a toast or full screen.
class AnAlertOnItsWayAtTheLogout : public AuthenticationSessionTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(AnAlertOnItsWayAtTheLogout, ShowsNothingOnceTheLogoutBegan)
{
    const bool fullScreen = GetParam();
    startSignedIn();
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("user/nurse.one/notification/new")));
    backend.on("POST", "/auth/logoff", testsupport::FakeAnswer::statusOnly(200));
    // The last player made is the ringtone queue's, as no disconnect sound has been played yet.
    // Its starts are held, so the notification stays between being queued and being shown.
    const QPointer<testsupport::FakeAudioPlayer> player = env.audioPlayers.back();
    ASSERT_TRUE(player);
    player->holdStarts();

    nlohmann::ordered_json n1 = testsupport::myNotification(QStringLiteral("n1"), QStringLiteral("Call n1"));
    // The parameter chooses how the alert is shown: mode 1 for full screen, 0 for a toast.
    n1["alert"] = {{"mode", fullScreen ? 1 : 0}, {"unlock", false}};
    testsupport::MqttTestClient server;
    ASSERT_TRUE(server.connectAndWait(broker));
    ASSERT_TRUE(server.publishAndWait(QStringLiteral("user/nurse.one/notification/new"),
                                      QByteArray::fromStdString(n1.dump())));
    // Once the provider names n1, the notification has gone through the broker and been taken up.
    // A logout begun earlier could pass simply because nothing had arrived.
    ASSERT_TRUE(waitFor([] { return AlarmingNotificationIdProvider::instance().notificationId() == QStringLiteral("n1"); }));

    env.localNotifications->cancelAllDelayMs = 300;
    auto loggingOut = AuthenticationMgr::instance().logout();
    ASSERT_TRUE(waitFor([&] { return env.localNotifications->cancelAlls == 1; }));
    // The order is the point: the withdrawal has begun and lasts 300 ms, and only then does the
    // sound start. An alert shown on the sound's start would come after the toasts were withdrawn
    // and stay on screen.
    player->releaseStart();
    QCoro::waitFor(std::move(loggingOut));
    ASSERT_TRUE(testsupport::flushQueuedCalls());

    EXPECT_TRUE(env.localNotifications->shown.isEmpty()) << env.localNotifications->shown.value(0).title.toStdString();
    // For the full-screen case the location matters, since such an alert would not be among the
    // shown notifications.
    EXPECT_EQ(QUrl(location()).path(), QStringLiteral("/login"));
    expectSessionEndedKeepingTheNames();
}

INSTANTIATE_TEST_SUITE_P(Modes, AnAlertOnItsWayAtTheLogout, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "FullScreen" : "Toast");
                         });

TEST_F(AuthenticationSessionTest, ALogoutWhileTheSessionStillStartsLeavesNoBannerBehind)
{
    ASSERT_TRUE(env.start().ok());
    backend.on("POST", "/auth/logoff", testsupport::FakeAnswer::statusOnly(200));
    backend.on("POST", "/auth/login",
               testsupport::FakeAnswer::json(authAnswer(jwt(R"({"unique_name":"nurse.one","sid":"s1"})"))));
    // The broker is gone and the ringtone queue slow to set up: the broker's
    // loss is heard before the session's notifier exists, and given to it
    // once it does, after the logout has hidden the banner.
    broker.stop();
    env.audioSetupDelayMs = 1500;
    auto &session = AuthenticationMgr::instance();
    auto signingIn = authenticating(QStringLiteral("nurse.one"), QStringLiteral("pw"));
    // The user counts as signed in before the session's services are up, here 1500 ms before the
    // audio is ready, which leaves room for a logout in between.
    ASSERT_TRUE(waitFor([&] { return session.isSignedIn(); }));
    QCoro::waitFor(session.logout());
    // The sign-in itself still answers success, since the server accepted it; the logout decides
    // only what is left of the session. Waiting for it lets the delayed setup finish before the
    // checks.
    const auto signedIn = QCoro::waitFor(std::move(signingIn));
    ASSERT_TRUE(signedIn && signedIn->success);
    ASSERT_TRUE(testsupport::flushQueuedCalls());

    expectSessionEndedKeepingTheNames();
    EXPECT_FALSE(BannerStatusHelper::instance().isConnectionLost.value());
    EXPECT_TRUE(env.localNotifications->shown.isEmpty());
}

TEST_F(AuthenticationSessionTest, ARefusedTokenRefreshEndsTheSessionAsExpired)
{
    startSignedIn();
    backend.on("PUT", "/user/settings", testsupport::FakeAnswer::statusOnly(401));
    backend.on("POST", "/auth/refresh", testsupport::FakeAnswer::statusOnly(401));

    // Any request of the session meets 401 and the refresh is refused.
    const auto answer =
        QCoro::waitFor(ApiMgr::instance().userManagementApiClient.updateUserSettings({.isRelativeTime = true}));
    // The caller gets the 401 of its own request, and the session ends apart from that answer,
    // which is why the logout's end is awaited separately.
    EXPECT_EQ(answer.statusCode(), 401);

    ASSERT_TRUE(waitForLogoutEnd());
    // A refused refresh is not tried again, and it carried the stored pair of this session.
    EXPECT_EQ(backend.count("POST", "/auth/refresh"), 1);
    const auto refresh = bodyOf(backend.requestsTo("POST", "/auth/refresh")[0]);
    EXPECT_EQ(refresh["refreshToken"], "refresh-1");
    EXPECT_EQ(refresh["username"], "nurse.one");
    EXPECT_EQ(logOffReason(), std::optional(QStringLiteral("Session expired. Please log in again.")));
    expectSessionEndedKeepingTheNames();
    expectDisconnectSound();
    EXPECT_EQ(backend.count("POST", "/auth/logoff"), 0);

    // Once the session has ended, server access giving up again changes nothing.
    ApiMgr::instance().logoutRequired.add({});
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(env.localNotifications->cancelAlls, 1);
    EXPECT_EQ(env.audioPlayersMade(), queuePlayers + 1);
}

TEST_F(AuthenticationSessionTest, ARestartAfterALogoutStartsSignedOutWithTheLastUsersNames)
{
    startSignedIn();
    // No answer is set for the log-off here. Whatever the back end gives, the session ends, as the
    // test of the failed log-off shows.
    QCoro::waitFor(AuthenticationMgr::instance().logout());
    ASSERT_TRUE(env.start().ok());

    auto &session = AuthenticationMgr::instance();
    EXPECT_FALSE(session.isSignedIn());
    // Right after a logout the current user is empty; the names come back only with the next
    // start, which reads them from the store.
    EXPECT_EQ(session.currentUser(), (UserDetails{QStringLiteral("nurse.one"), QStringLiteral("Nurse One")}));
    const auto pair = QCoro::waitFor(session.getCurrentRefreshTokenAndUsername());
    ASSERT_TRUE(pair.ok());
    // A call that succeeds without a token: having none is the normal state when signed out, not a
    // failure of the store.
    EXPECT_FALSE(pair.value().first);
    EXPECT_EQ(pair.value().second, std::optional(QStringLiteral("nurse.one")));
    EXPECT_FALSE(NotificationServiceMgr::instance().isRunning());
    EXPECT_FALSE(DesktopWindowMgr::instance().isPreventClose());
}


TEST_F(AuthenticationSessionTest, WithTheRealKeyringTheSessionSurvivesARestartAndALogoutKeepsOnlyTheNames)
{
    KORIMBA_SKIP_WITHOUT_SECRET_SERVICE();
    // A keyring service of the test's own, so no real entry is touched.
    const QString service = QStringLiteral("KorimbaTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Set before the start, so that the program uses the real keyring in place of the store in
    // memory.
    env.secureStore = std::make_shared<KeychainSecureStore>(service);
    // A second object on the same service reads what was really written, independent of anything
    // the program's own store object holds.
    KeychainSecureStore keyring(service);
    // No value means that the key is absent. A failed read gives no value too, but the expectation
    // inside reports it, so it cannot pass for an absent token.
    const auto entry = [&keyring](const QString &key) {
        const auto read = QCoro::waitFor(keyring.read(key));
        EXPECT_TRUE(read.ok()) << read.error().value_or(QString()).toStdString();
        return read.ok() ? read.value() : std::nullopt;
    };

    ASSERT_TRUE(env.start().ok());
    ASSERT_TRUE(signIn().success);
    EXPECT_EQ(entry(refreshKey), std::optional(QStringLiteral("refresh-9")));
    EXPECT_TRUE(entry(accessKey));
    EXPECT_EQ(entry(usernameKey), std::optional(QStringLiteral("nurse.one")));
    EXPECT_EQ(entry(displayNameKey), std::optional(QStringLiteral("Nurse One")));

    ASSERT_TRUE(env.start().ok());
    auto &restored = AuthenticationMgr::instance();
    EXPECT_TRUE(restored.isSignedIn());
    EXPECT_EQ(restored.currentUser(), (UserDetails{QStringLiteral("nurse.one"), QStringLiteral("Nurse One")}));
    EXPECT_TRUE(NotificationServiceMgr::instance().isRunning());

    backend.on("POST", "/auth/logoff", testsupport::FakeAnswer::statusOnly(200));
    QCoro::waitFor(restored.logout());
    EXPECT_FALSE(entry(refreshKey));
    EXPECT_FALSE(entry(accessKey));
    EXPECT_EQ(entry(usernameKey), std::optional(QStringLiteral("nurse.one")));
    EXPECT_EQ(entry(displayNameKey), std::optional(QStringLiteral("Nurse One")));

    // The logout has removed the tokens but keeps the names by design, so these two are deleted
    // here to leave nothing of the test in the user's keyring.
    QCoro::waitFor(keyring.remove(usernameKey));
    QCoro::waitFor(keyring.remove(displayNameKey));
}

} // namespace
