#include "app/session/AuthenticationMgr.h"

#include "api/ApiMgr.h"
#include "api/wire/UserManagementRecords.h"
#include "app/logging/LogMgr.h"
#include "app/messages/BannerStatusHelper.h"
#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/NavigationMgr.h"
#include "app/session/JwtDecoder.h"
#include "app/session/SessionPipeline.h"
#include "app/storage/SessionStoreTrust.h"
#include "app/window/DesktopWindowMgr.h"
#include "core/LocalizationInitializer.h"
#include "core/ServiceLocator.h"
#include "platform/DeviceInfoMgr.h"
#include "platform/SecureStorageMgr.h"

#include <QTimer>

namespace {

using namespace std::chrono_literals;

const QString invalidTokenText = QStringLiteral("Invalid access token received. Token must contain username.");

const QString startLimitText = QStringLiteral("The secure store did not answer in time at the start");

QString textOrNull(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("null");
}

// The session's calls to the user-management service.
QCoro::Task<NetworkResponse<AuthResultDto>> loginOnServer(QString username, QString password, QString deviceId)
{
    co_return NetworkResponse<AuthResultDto>::from(
        co_await ApiMgr::instance().userManagementApiClient.login(username, password, deviceId));
}

QCoro::Task<NetworkResponse<void>> logoffOnServer(QString refreshToken, QString uniqueName)
{
    co_return NetworkResponse<void>::from(
        co_await ApiMgr::instance().userManagementApiClient.logout(refreshToken, uniqueName));
}

} // namespace

AuthenticationMgr &AuthenticationMgr::instance()
{
    return ServiceLocator::processWide<AuthenticationMgr>(
        [] { return std::make_shared<AuthenticationMgr>(InternalTag{}); });
}

std::shared_ptr<AuthenticationMgr> AuthenticationMgr::sharedInstance()
{
    return instance().shared_from_this();
}

AuthenticationMgr::AuthenticationMgr(InternalTag) : _secureStorageMgr(SecureStorageMgr::instance())
{
    _subscriptions.add(ApiMgr::instance().logoutRequired.stream().listen(this, [this](const std::monostate &) {
        logout(LocalizationInitializer::instance().appStrings().sessionExpired(), true);
    }));
}

AuthenticationMgr::~AuthenticationMgr() = default;

std::chrono::milliseconds AuthenticationMgr::startStoreLimit = 20s;

QCoro::Task<Outcome<>> AuthenticationMgr::init(bool isMainInstance)
{
    _startDeadline = std::chrono::steady_clock::now() + startStoreLimit;
    const bool storeTrusted = SessionStoreTrust::isTrusted();
    const auto refreshToken = co_await _readToken(&AuthenticationMgr::_refreshToken, StorageKey::refreshToken);
    const auto username = co_await _readEntry(StorageKey::username);
    const auto displayName = co_await _readEntry(StorageKey::userDisplayName);

    bool restored = refreshToken.value().has_value();
    // Part of the session could not be read: the user signs in again, and
    // what the store still holds must not come back at a later start in place
    // of the session signed in now (removing it is tried once).
    if (_memoryOnly || !storeTrusted) {
        if (restored && !_memoryOnly)
            LogMgr::instance().log(QStringLiteral("A session stored by a run that could not keep its own is not restored"),
                                   {}, AppLogLevel::info);
        restored = false;
        _refreshToken = CachedToken{true, std::nullopt};
        _accessToken = CachedToken{true, std::nullopt};
        if (isMainInstance)
            co_await _dropStoredSession();
    }
    // Tokens without the server they came from (the data folder was reset,
    // the keyring kept): the sign-in ahead goes through the host-name screen,
    // and a session started now would have no server to connect to.
    if (restored && ApiMgr::instance().connectionInfo().isEmpty()) {
        restored = false;
        LogMgr::instance().log(QStringLiteral("A stored session without a stored server is not restored"), {},
                               AppLogLevel::info);
        if (isMainInstance)
            co_await _removeSessionTokens();
    }
    _startDeadline.reset();
    _setCurrentUser(UserDetails{username.value_or(QString()), displayName.value_or(QString())});
    _setSignedIn(restored);
    if (_isSignedIn && isMainInstance)
        co_await _startNotificationService();
    co_return Outcome<>::success();
}

QCoro::Task<NetworkResponse<void>> AuthenticationMgr::authenticate(QString username, QString password)
{
    // A sign-in right after a logout waits until that logout has finished,
    // so its clean-up cannot undo the new session.
    if (const auto running = _logoutDone)
        co_await running->future();

    auto answer = co_await loginOnServer(username, password, DeviceInfoMgr::instance().deviceId());
    if (!answer.success) {
        LogMgr::instance().log(QStringLiteral("Failed to authenticate user. {username} {statusCode} {message}"),
                               {username, QString::number(answer.statusCode), textOrNull(answer.error)},
                               AppLogLevel::info);
        co_return NetworkResponse<void>(false, answer.statusCode, answer.error);
    }

    if (!answer.body) {
        LogMgr::instance().log(QStringLiteral("Failed to authenticate user. The answer has no body"), {},
                               AppLogLevel::critical);
        co_return NetworkResponse<void>(false, 0, invalidTokenText);
    }
    const auto uniqueName =
        JwtDecoder::textClaim(QString::fromStdString(answer.body->accessToken), "unique_name");
    if (!uniqueName || uniqueName->isEmpty()) {
        LogMgr::instance().log(QStringLiteral("Failed to get username from token"), {}, AppLogLevel::critical);
        co_return NetworkResponse<void>(false, 0, invalidTokenText);
    }

    co_await _signIn(std::move(*answer.body), *uniqueName);
    co_return NetworkResponse<void>(true, 0);
}

QCoro::Task<void> AuthenticationMgr::_signIn(AuthResultDto answer, QString uniqueName)
{
    ++_sessionGeneration;
    const QString displayName = QString::fromStdString(answer.displayName);
    co_await _writeToken(&AuthenticationMgr::_refreshToken, StorageKey::refreshToken,
                         QString::fromStdString(answer.refreshToken));
    co_await _writeToken(&AuthenticationMgr::_accessToken, StorageKey::accessToken,
                         QString::fromStdString(answer.accessToken));
    co_await _storeEntry(StorageKey::username, uniqueName);
    co_await _storeEntry(StorageKey::userDisplayName, displayName);
    // The store holds this whole session: a later start may restore it.
    if (!_memoryOnly)
        co_await SessionStoreTrust::setTrusted(true);

    _userSettingsMgr.changeRelativeTime(answer.settings.isRelativeTime);
    _setCurrentUser(UserDetails{uniqueName, displayName});
    _setSignedIn(true);
    _tellSessionNotKept();
    co_await _startNotificationService();
}

QCoro::Task<void> AuthenticationMgr::logout(std::optional<QString> logoffReason, bool isServerReqest)
{
    if (!_isSignedIn)
        co_return;
    // One logout at a time: a second one (a forced logout while the user logs
    // off, say) ends with the first. A server's logout that joins still gets
    // its disconnect sound, played once by the running logout.
    if (const auto running = _logoutDone) {
        if (isServerReqest)
            _serverLogoutJoined = true;
        co_await running->future();
        co_return;
    }
    const auto done = std::make_shared<Completer<bool>>();
    _logoutDone = done;
    _serverLogoutJoined = false;
    // Before anything is awaited: an alert still on its way would otherwise
    // show its toast after the withdrawal below, to the next user.
    SessionPipeline::instance().endAlerts();

    if (!isServerReqest)
        co_await _tellServer();

    co_await NavigationMgr::instance().goToLogin(logoffReason);
    DesktopWindowMgr::instance().setPreventClose(false);

    ++_sessionGeneration;
    _setCurrentUser(UserDetails{});
    co_await _removeSessionTokens();
    co_await SessionPipeline::instance().cancelAllNotifications();
    BannerStatusHelper::instance().isConnectionLost.setValue(false);
    _setSignedIn(false);

    // Signed out now: no later logout joins this one.
    if (isServerReqest || _serverLogoutJoined)
        SessionPipeline::instance().playDisconnectSound();

    co_await SessionPipeline::instance().stopNotificationService();

    _logoutDone.reset();
    done->complete(true);
}

QCoro::Task<Outcome<std::optional<QString>>> AuthenticationMgr::getCurrentAccessToken()
{
    co_return co_await _readToken(&AuthenticationMgr::_accessToken, StorageKey::accessToken);
}

QCoro::Task<Outcome<AbstractTokenSecureMgr::RefreshTokenAndUsername>>
AuthenticationMgr::getCurrentRefreshTokenAndUsername()
{
    using Result = Outcome<RefreshTokenAndUsername>;
    const QString uniqueName = _currentUser.uniqueName;
    _refreshReadInSession = _sessionGeneration;
    const auto refreshToken = co_await _readToken(&AuthenticationMgr::_refreshToken, StorageKey::refreshToken);
    if (!refreshToken.ok())
        co_return Result::failure(refreshToken.error().value_or(QString()));
    co_return Result::success(RefreshTokenAndUsername{refreshToken.value(), uniqueName});
}

QCoro::Task<Outcome<>> AuthenticationMgr::saveNewAccessTokens(QString refreshToken, QString accessToken)
{
    // A logout that has begun still needs the renewed pair for its own
    // request to the server; its clean-up starts a new generation, and from
    // then on nothing is stored.
    const quint64 session = _sessionGeneration;
    const auto sessionEnded = [this, session] {
        return !_isSignedIn || _sessionGeneration != session || _refreshReadInSession != session;
    };
    if (sessionEnded())
        co_return Outcome<>::failure(QStringLiteral("The session has ended"));

    // Memory takes the new pair even when the store fails: the old refresh
    // token is spent, so these are the only ones that still work.
    co_await _writeToken(&AuthenticationMgr::_refreshToken, StorageKey::refreshToken, refreshToken);
    if (sessionEnded())
        co_return Outcome<>::failure(QStringLiteral("The session has ended"));
    co_await _writeToken(&AuthenticationMgr::_accessToken, StorageKey::accessToken, accessToken);
    co_return Outcome<>::success();
}

QCoro::Task<void> AuthenticationMgr::_removeSessionTokens()
{
    _refreshToken = CachedToken{true, std::nullopt};
    _accessToken = CachedToken{true, std::nullopt};
    if (!_memoryOnly)
        co_await _removeStoredTokens();
}

QCoro::Task<void> AuthenticationMgr::_removeStoredTokens()
{
    for (const StorageKey key : {StorageKey::refreshToken, StorageKey::accessToken}) {
        const auto removed = co_await _withinStartLimit(_secureStorageMgr.remove(key), Outcome<>::failure(startLimitText));
        if (!removed.ok()) {
            LogMgr::instance().logError(removed.error().value_or(QString()),
                                        QStringLiteral("Failed to delete {key}"), {storageKeyName(key)});
        }
    }
}

QCoro::Task<void> AuthenticationMgr::_startNotificationService()
{
    DesktopWindowMgr::instance().setPreventClose(true);
    co_await SessionPipeline::instance().startNotificationService();
}

QCoro::Task<void> AuthenticationMgr::_tellServer()
{
    const auto pair = co_await getCurrentRefreshTokenAndUsername();
    if (!pair.ok()) {
        LogMgr::instance().logError(pair.error().value_or(QString()), QStringLiteral("Failed to log off user"));
        co_return;
    }
    const auto &[refreshToken, uniqueName] = pair.value();
    if (!refreshToken)
        co_return;
    auto answer = co_await logoffOnServer(*refreshToken, uniqueName.value_or(QString()));
    if (!answer.success) {
        // The request's own refresh renewed the pair, and its retry still
        // named the spent refresh token: the server ends the session the
        // renewed one names.
        const auto renewed = co_await getCurrentRefreshTokenAndUsername();
        const std::optional<QString> renewedToken = renewed.ok() ? renewed.value().first : std::nullopt;
        if (renewedToken && *renewedToken != *refreshToken)
            answer = co_await logoffOnServer(*renewedToken, uniqueName.value_or(QString()));
    }
    if (!answer.success) {
        LogMgr::instance().log(QStringLiteral("Failed to log off user. {statusCode} {message}"),
                               {QString::number(answer.statusCode), textOrNull(answer.error)},
                               AppLogLevel::info);
    }
}

QCoro::Task<Outcome<std::optional<QString>>> AuthenticationMgr::_readToken(CachedToken AuthenticationMgr::*token,
                                                                          StorageKey key)
{
    using Result = Outcome<std::optional<QString>>;
    if ((this->*token).known)
        co_return Result::success((this->*token).value);
    const auto read = co_await _withinStartLimit(_secureStorageMgr.read(key),
                                                 Outcome<std::optional<QString>>::failure(startLimitText));
    // A write or removal that came while the store was read is newer.
    if ((this->*token).known)
        co_return Result::success((this->*token).value);
    if (!read.ok()) {
        // Leaves the token known to memory, as none.
        _keepInMemoryOnly(read.error().value_or(QString()));
        co_return Result::success((this->*token).value);
    }
    this->*token = CachedToken{true, read.value()};
    co_return read;
}

template <typename T>
QCoro::Task<T> AuthenticationMgr::_withinStartLimit(QCoro::Task<T> call, T late)
{
    using namespace std::chrono;
    if (!_startDeadline)
        co_return co_await std::move(call);
    const auto left = duration_cast<milliseconds>(*_startDeadline - steady_clock::now());
    if (left <= 0ms)
        co_return late;
    // The call goes on after the limit; its answer then goes nowhere.
    auto answer = std::make_shared<Completer<T>>();
    [](QCoro::Task<T> running, std::shared_ptr<Completer<T>> to) -> QCoro::Task<void> {
        to->complete(co_await std::move(running));
    }(std::move(call), answer);
    QTimer::singleShot(left, [answer, late] { answer->complete(late); });
    co_return co_await answer->future();
}

QCoro::Task<std::optional<QString>> AuthenticationMgr::_readEntry(StorageKey key)
{
    if (_memoryOnly)
        co_return std::nullopt;
    const auto read = co_await _withinStartLimit(_secureStorageMgr.read(key),
                                                 Outcome<std::optional<QString>>::failure(startLimitText));
    if (read.ok())
        co_return read.value();
    _keepInMemoryOnly(read.error().value_or(QString()));
    co_return std::nullopt;
}

QCoro::Task<void> AuthenticationMgr::_writeToken(CachedToken AuthenticationMgr::*token, StorageKey key, QString value)
{
    this->*token = CachedToken{true, value};
    co_await _storeEntry(key, std::move(value));
}

QCoro::Task<void> AuthenticationMgr::_storeEntry(StorageKey key, QString value)
{
    if (_memoryOnly)
        co_return;
    const auto written = co_await _secureStorageMgr.write(key, std::move(value));
    if (written.ok() && !_memoryOnly)
        co_return;
    if (!written.ok())
        _keepInMemoryOnly(written.error().value_or(QString()));
    // Tokens the store still holds would restore a session at the next start
    // that this run has moved past (or one half stored).
    co_await _dropStoredSession();
}

QCoro::Task<void> AuthenticationMgr::_dropStoredSession()
{
    // First, as a removal may fail or, in a locked keyring, answer success
    // and remove nothing.
    co_await SessionStoreTrust::setTrusted(false);
    co_await _removeStoredTokens();
}

void AuthenticationMgr::_keepInMemoryOnly(const QString &reason)
{
    if (std::exchange(_memoryOnly, true))
        return;
    LogMgr::instance().logError(
        reason, QStringLiteral("The secure store failed: the session is kept in memory until the program ends"));
    for (CachedToken *token : {&_refreshToken, &_accessToken}) {
        if (!token->known)
            *token = CachedToken{true, std::nullopt};
    }
    if (_isSignedIn)
        _tellSessionNotKept();
}

void AuthenticationMgr::_tellSessionNotKept()
{
    if (!_memoryOnly || std::exchange(_toldSessionNotKept, true))
        return;
    SnackBarMessageHelper::instance().queue(SnackbarMessage(
        LocalizationInitializer::instance().appStrings().sessionNotKept(), false, std::nullopt, 8s));
}

void AuthenticationMgr::_setCurrentUser(UserDetails user)
{
    if (_currentUser == user)
        return;
    if (!user.uniqueName.isEmpty())
        _lastUniqueName = user.uniqueName;
    _currentUser = std::move(user);
    emit currentUserChanged();
}

void AuthenticationMgr::_setSignedIn(bool signedIn)
{
    if (_isSignedIn == signedIn)
        return;
    _isSignedIn = signedIn;
    emit signedInChanged();
}
