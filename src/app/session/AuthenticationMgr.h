#pragma once

#include "api/AbstractTokenSecureMgr.h"
#include "app/session/UserDetails.h"
#include "app/session/UserSettingsMgr.h"
#include "core/Completer.h"
#include "core/NetworkResponse.h"
#include "core/Outcome.h"
#include "core/StorageKey.h"
#include "core/SubscriptionGroup.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class SecureStorageMgr;
struct AuthResultDto;

// The signed-in state of the whole process: who is signed in, whether anyone
// is, and the session's tokens. Signs a user in against the user-management
// service, ends the session (the user logs off, the server forces a logout,
// the access token cannot be refreshed) and is the token source of server
// access.
//
// The tokens are kept in memory once read and written through to the secure
// store, so a request never waits for the keyring once the session runs. A
// store that is missing or fails is logged and given up for the rest of the
// run: the session then lives in memory only (nothing is written anywhere
// else), and the user is told once that the next start asks them to sign in.
class AuthenticationMgr : public QObject,
                          public AbstractTokenSecureMgr,
                          public std::enable_shared_from_this<AuthenticationMgr>
{
    Q_OBJECT

public:
    static AuthenticationMgr &instance();
    // The same object, for the holders that share it (ApiMgr).
    static std::shared_ptr<AuthenticationMgr> sharedInstance();

    ~AuthenticationMgr() override;

    UserSettingsMgr &userSettingsMgr() { return _userSettingsMgr; }
    // The empty user while nobody is signed in; after a logout or a restart
    // signed out, the last user's names.
    const UserDetails &currentUser() const { return _currentUser; }
    // The unique name of the latest user of this process run, signed in or
    // restored, kept after the session ends; empty before the first.
    const QString &lastUniqueName() const { return _lastUniqueName; }
    bool isSignedIn() const { return _isSignedIn; }

    // Restores the state at start-up: signed in exactly when a refresh token
    // is stored. In the main instance a restored session switches close
    // prevention on and starts the notification service. A secure store that
    // cannot be read starts signed out, with the session in memory from then on.
    QCoro::Task<Outcome<>> init(bool isMainInstance);
    // A keyring waiting on an unlock prompt that nobody answers must not hold
    // the start: past this the session counts as not kept for this run.
    static std::chrono::milliseconds startStoreLimit;

    // Signs in with the user name and password. A success answers status 0,
    // also when the store cannot keep the session; every failure answers a
    // failed response (the server's status and error, or status 0 with a
    // text), and nothing of the session is stored.
    QCoro::Task<NetworkResponse<void>> authenticate(QString username, QString password);

    // Ends the session; nothing when nobody is signed in. Without
    // `isServerReqest` (the user asked) the server is told first; with it the
    // disconnect sound is played, once, also when it comes while another
    // logout runs. `logoffReason` is shown by the login screen.
    QCoro::Task<void> logout(std::optional<QString> logoffReason = std::nullopt, bool isServerReqest = false);

    QCoro::Task<Outcome<std::optional<QString>>> getCurrentAccessToken() override;
    // The refresh token (none while signed out) and the current user's unique
    // name, taken before the store is read.
    QCoro::Task<Outcome<RefreshTokenAndUsername>> getCurrentRefreshTokenAndUsername() override;
    // Refused once the session that read the refresh token has ended, so a
    // refresh that finishes after a logout cannot store a session again.
    QCoro::Task<Outcome<>> saveNewAccessTokens(QString refreshToken, QString accessToken) override;

signals:
    void signedInChanged();
    void currentUserChanged();

private:
    struct InternalTag
    {
    };

public:
    explicit AuthenticationMgr(InternalTag);

private:
    // A token as known to memory: unknown until read or written.
    struct CachedToken
    {
        bool known = false;
        std::optional<QString> value;
    };

    QCoro::Task<void> _signIn(AuthResultDto answer, QString uniqueName);
    QCoro::Task<void> _removeSessionTokens();
    QCoro::Task<void> _removeStoredTokens();
    // What the store holds of a session is not to be restored.
    QCoro::Task<void> _dropStoredSession();
    QCoro::Task<void> _startNotificationService();
    QCoro::Task<void> _tellServer();
    // Reads and writes of the store; a failure turns the session to memory only.
    QCoro::Task<Outcome<std::optional<QString>>> _readToken(CachedToken AuthenticationMgr::*token, StorageKey key);
    QCoro::Task<std::optional<QString>> _readEntry(StorageKey key);
    QCoro::Task<void> _writeToken(CachedToken AuthenticationMgr::*token, StorageKey key, QString value);
    QCoro::Task<void> _storeEntry(StorageKey key, QString value);
    // The call's answer, or `late` once the start has waited its limit.
    template <typename T>
    QCoro::Task<T> _withinStartLimit(QCoro::Task<T> call, T late);
    void _keepInMemoryOnly(const QString &reason);
    void _tellSessionNotKept();
    void _setCurrentUser(UserDetails user);
    void _setSignedIn(bool signedIn);

    UserSettingsMgr _userSettingsMgr;
    UserDetails _currentUser;
    QString _lastUniqueName;
    bool _isSignedIn = false;
    SecureStorageMgr &_secureStorageMgr;
    SubscriptionGroup _subscriptions;

    CachedToken _refreshToken;
    CachedToken _accessToken;
    // Bumped at every sign-in and logout; a token refresh may store its
    // tokens only in the session in which it read the refresh token.
    quint64 _sessionGeneration = 0;
    quint64 _refreshReadInSession = 0;
    // Set while a logout runs: a second logout and a sign-in wait for it.
    std::shared_ptr<Completer<bool>> _logoutDone;
    // A logout the user did not ask for came while another one ran.
    bool _serverLogoutJoined = false;
    // The secure store failed in this run: it is no longer used.
    bool _memoryOnly = false;
    // While the start reads the store.
    std::optional<std::chrono::steady_clock::time_point> _startDeadline;
    bool _toldSessionNotKept = false;
};
