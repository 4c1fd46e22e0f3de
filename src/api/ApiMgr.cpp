/*
 * Finds the server by racing several probes, points the service clients at the addresses found,
 * and merges concurrent token refreshes into one attempt. A discovery runs from trySetupApis
 * through one _runProbe per address, then _tryEndpoint and _fetch, back to _onProbeResult and into
 * _endDiscovery, which installs the result and wakes the caller. A refresh runs from
 * renewAccessToken through _runRefresh to _tryGetNewAccessToken, and its outcome reaches the
 * waiting callers through a shared completer. A refresh needs init first, which sets the token
 * source. No lock guards the shared state, so the code relies on its coroutines taking turns on
 * one thread.
 */
#include "api/ApiMgr.h"

#include "api/AbstractTokenSecureMgr.h"
#include "api/ApiAccessTokenInjector.h"
#include "api/ApiAuthenticator.h"
#include "api/HostnameHelper.h"
#include "api/SetupAnswer.h"
#include "api/mqtt/NotificationMqttClient.h"
#include "api/rest/ApiClientFactoryBase.h"
#include "api/rest/CurlHttpClient.h"
#include "api/rest/RestCancellation.h"
#include "core/ConsoleLogger.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"

#include <QTimer>
#include <QUrl>


namespace {

// QObjects that may be in the middle of emitting a signal when their last
// owner lets go are deleted from the event loop.
struct DeleteLater
{
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

// A set-up answer is small; a larger one is not read to its end.
constexpr qint64 kLargestAnswer = 1024 * 1024;

ApiSetupError transportError(const CurlHttpClient::Answer &answer)
{
    const QString &text = answer.error;
    // Tested first, so an exchange marked both as a socket failure and as TLS is reported as
    // socket.
    if (answer.failure == CurlHttpClient::Answer::Failure::socket)
        return ApiSetupError{ApiSetupError::Kind::socket, text, text};
    if (answer.tls)
        return ApiSetupError{ApiSetupError::Kind::tls, text, std::nullopt};
    return ApiSetupError{ApiSetupError::Kind::other, text, std::nullopt};
}

std::shared_ptr<Logger> loggerFromLocator()
{
    // The fallback means callers get a usable logger even when none is registered, which is why
    // _logger is used without a null check.
    if (auto logger = ServiceLocator::tryGet<Logger>())
        return logger;
    return std::make_shared<ConsoleLogger>();
}

// An `exception` result of a discovery that probed nothing.
ApiSetupResult failedSetup(ApiSetupError error)
{
    ApiSetupResult result;
    result.code = ApiResultCode::exception;
    result.error = std::move(error);
    return result;
}

} // namespace

// What one GET of a set-up address brought back.
struct ApiMgr::FetchedAnswer
{
    // 0 when no answer arrived.
    int statusCode = 0;
    // Why the answer could not be read; none for an answer whose status is
    // not 200, which says enough.
    std::optional<ApiSetupError> error;
    // Filled only for a 200 answer that was read to its end.
    QByteArray body;
    // The answer came over HTTPS.
    bool overHttps = false;
};

// One run of trySetupApis. The probes and the waiting caller hold it by shared_ptr while the
// manager keeps only a weak_ptr, so it goes away once the last of them finishes.
struct ApiMgr::Discovery
{
    // Its own client: ending the discovery ends all its exchanges.
    std::unique_ptr<CurlHttpClient, DeleteLater> http{new CurlHttpClient};
    Completer<ApiSetupResult> done;
    // The best result so far while no probe has answered 200; returned if none does.
    std::optional<ApiSetupResult> held;
    // Compared as an address only and not dereferenced, so it serves purely as an identity.
    const void *owner = nullptr;
    int probes = 0;
    int handled = 0;
    // Once true, results that still come in are dropped by _onProbeResult.
    bool ended = false;
};

ApiMgr &ApiMgr::instance()
{
    return ServiceLocator::processWide<ApiMgr>([] { return _internal(); });
}

std::shared_ptr<ApiMgr> ApiMgr::_internal()
{
    return std::make_shared<ApiMgr>(InternalTag{});
}

ApiMgr::ApiMgr(InternalTag)
    : _logger(loggerFromLocator())
{
    // Every service object built from now on answers 401 through the token
    // refresh; each gets its own authenticator with the logger of that moment.
    ApiClientFactoryBase::setAuthenticatorMaker([] {
        // The manager is looked up when a 401 needs a refresh; no pointer to it is captured here.
        return std::make_shared<ApiAuthenticator>(loggerFromLocator(), [] { return ApiMgr::instance().renewAccessToken(); });
    });
}

ApiMgr::~ApiMgr() = default;

Outcome<> ApiMgr::init(ConnectionInfo info, std::shared_ptr<AbstractTokenSecureMgr> tokenMgr)
{
    // Both checks come before the first assignment, so a failed call leaves the state as it was,
    // and a call turned away for a null token source can be repeated with a real one.
    if (_apiTokenMgr || _apiTokenInjector)
        return Outcome<>::failure(QStringLiteral("ApiMgr is already initialised"));
    if (!tokenMgr)
        return Outcome<>::failure(QStringLiteral("ApiMgr needs a token source"));
    _connectionInfo = std::move(info);
    _apiTokenMgr = std::move(tokenMgr);
    // Has to exist before _setupUrlsForClients, which passes it to every client.
    _apiTokenInjector = std::make_shared<ApiAccessTokenInjector>(_apiTokenMgr);
    _setupUrlsForClients();
    return Outcome<>::success();
}

QCoro::Task<ApiSetupResult> ApiMgr::trySetupApis(QString host, const void *owner)
{
    host = host.trimmed();
    const QStringList endpoints = HostnameHelper::setupCandidates(host);
    if (endpoints.isEmpty()) {
        co_return failedSetup(ApiSetupError{ApiSetupError::Kind::invalidHost,
                                            QStringLiteral("Not a host name: \"%1\"").arg(host), std::nullopt});
    }

    // Only the newest discovery may install what it finds.
    if (auto previous = _currentDiscovery.lock(); previous && !previous->ended) {
        // The older caller gets its result and the older probes are aborted before the new
        // discovery becomes the current one.
        _endDiscovery(previous, failedSetup(ApiSetupError{ApiSetupError::Kind::superseded,
                                                          QStringLiteral("A newer server discovery started"),
                                                          std::nullopt}));
    }

    auto discovery = std::make_shared<Discovery>();
    // The full count must be set before the loop: a QCoro task runs at once up to its first
    // suspension, so a probe with an invalid address reports its result inside the loop. With four
    // addresses that makes one handled of four, not a finished discovery.
    discovery->probes = int(endpoints.size());
    discovery->owner = owner;
    _currentDiscovery = discovery;
    for (const QString &endpoint : endpoints)
        _runProbe(discovery, endpoint, host);
    co_return co_await discovery->done.future();
}

void ApiMgr::abandonSetup(const void *owner)
{
    const auto discovery = _currentDiscovery.lock();
    // A null owner is turned away because a discovery started without one stores null and would
    // otherwise match. Such a discovery, like the one from refreshCurrentApis, cannot be
    // abandoned.
    if (!owner || !discovery || discovery->ended || discovery->owner != owner)
        return;
    _endDiscovery(discovery, failedSetup(ApiSetupError{ApiSetupError::Kind::abandoned,
                                                       QStringLiteral("The server discovery was abandoned"),
                                                       std::nullopt}));
}

QCoro::Task<void> ApiMgr::refreshCurrentApis()
{
    if (_connectionInfo.hostname.trimmed().isEmpty() || _apisSetUp)
        co_return;
    // The result is dropped. After a failure _apisSetUp is still false, so a later call tries
    // again.
    co_await trySetupApis(_connectionInfo.hostname);
}

std::unique_ptr<NotificationMqttClient> ApiMgr::getNewMqttClient(const QString &deviceId, const QString &uniqueName)
{
    // The manager and the session that owns the token source live as long
    // as the process.
    return std::make_unique<NotificationMqttClient>(_connectionInfo.mqttUrl, deviceId, uniqueName, _apiTokenMgr.get(),
                                                    [this] { return refreshAccessToken(); });
}

// The parameters are taken by value because the caller drops the task: the coroutine frame itself
// must keep the discovery and the strings alive across the wait.
QCoro::Task<void> ApiMgr::_runProbe(std::shared_ptr<Discovery> discovery, QString endpoint, QString host)
{
    ApiSetupResult result = co_await _tryEndpoint(discovery, std::move(endpoint), std::move(host));
    _onProbeResult(discovery, std::move(result));
}

QCoro::Task<ApiSetupResult> ApiMgr::_tryEndpoint(std::shared_ptr<Discovery> discovery, QString endpoint, QString host)
{
    ApiSetupResult result;
    // Starting from `exception` lets the early returns below report a failure by filling in only
    // the error.
    result.code = ApiResultCode::exception;
    result.endpoint = endpoint;

    const QUrl url(endpoint, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        result.error = ApiSetupError{ApiSetupError::Kind::other,
                                     QStringLiteral("Not a valid address: %1").arg(endpoint), std::nullopt};
        co_return result;
    }

    FetchedAnswer fetched = co_await _fetch(discovery, url);
    // Copied before the error is looked at, so a 200 answer that is too large keeps its status and
    // still decides the discovery in _onProbeResult.
    result.statusCode = fetched.statusCode;
    if (fetched.error) {
        result.error = std::move(fetched.error);
        co_return result;
    }
    if (result.statusCode != 200) {
        result.code = ApiResultCode::serverError;
        co_return result;
    }

    SetupAnswer answer = SetupAnswer::read(fetched.body, host, fetched.overHttps);
    if (answer.apiVersion)
        _apiVersion = *answer.apiVersion;
    result.code = answer.code;
    result.error = std::move(answer.error);
    result.connectionInfo = std::move(answer.connectionInfo);
    co_return result;
}

QCoro::Task<ApiMgr::FetchedAnswer> ApiMgr::_fetch(std::shared_ptr<Discovery> discovery, QUrl url)
{
    CurlHttpClient::Request request;
    request.method = "GET";
    request.url = url;
    request.largestAnswer = kLargestAnswer;
    request.cancellation = std::make_shared<RestCancellation>();

    // The time limit covers the whole exchange: connection, answer and body.
    bool timedOut = false;
    // Declared after timedOut, so it is destroyed before the flag its handler writes by reference.
    // The handler holds its own pointer to the cancellation because the request is moved away
    // below.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&timedOut, cancellation = request.cancellation] {
        timedOut = true;
        cancellation->cancel();
    });
    limit.start(_probeTimeLimit);
    const CurlHttpClient::Answer answer = co_await discovery->http->send(std::move(request));
    limit.stop();

    using Failure = CurlHttpClient::Answer::Failure;
    FetchedAnswer fetched;
    fetched.statusCode = answer.statusCode;
    // Tested before the transport errors, since the timer ends the exchange by cancelling it and
    // the cause would otherwise be reported as a plain transport failure.
    if (timedOut) {
        fetched.error = ApiSetupError{ApiSetupError::Kind::timeout, QStringLiteral("Request timed out"), std::nullopt};
    } else if (fetched.statusCode == 0) {
        fetched.error = transportError(answer);
    } else if (fetched.statusCode != 200) {
        // Its status decides; the body is not needed.
    } else if (answer.failure == Failure::tooLarge) {
        fetched.error = ApiSetupError{ApiSetupError::Kind::tooLarge,
                                      QStringLiteral("The set-up answer is larger than %1 bytes").arg(kLargestAnswer),
                                      std::nullopt};
    } else if (answer.failure != Failure::none) {
        fetched.error = transportError(answer);
    } else {
        fetched.body = answer.body;
        // Redirects stay within the origin, scheme included.
        fetched.overHttps = url.scheme() == QLatin1String("https");
    }
    co_return fetched;
}

void ApiMgr::_onProbeResult(const std::shared_ptr<Discovery> &discovery, ApiSetupResult result)
{
    if (discovery->ended)
        return;
    // Any 200 ends the race, even one whose content could not be used; its code and error then go
    // to the caller as they are.
    if (result.statusCode == 200) {
        _endDiscovery(discovery, std::move(result));
        return;
    }
    // A result without a status never replaces a held one, while one with a status always does.
    // For statuses 0, 404, 0, 503 in that order the held result is 0, 404, 404, 503, and the 503
    // is returned.
    if (!discovery->held || result.statusCode != 0)
        discovery->held = std::move(result);
    if (++discovery->handled == discovery->probes)
        _endDiscovery(discovery, *discovery->held);
}

void ApiMgr::_endDiscovery(const std::shared_ptr<Discovery> &discovery, ApiSetupResult result)
{
    // Set before abortAll, so probes that resume because of the abort find the discovery ended and
    // cannot end it a second time.
    discovery->ended = true;
    // The configuration in force is always the one the caller is given.
    if (result.code == ApiResultCode::success && result.connectionInfo)
        _install(*result.connectionInfo);
    // Probes still running can change nothing any more.
    discovery->http->abortAll();
    // Comes last, so that the clients already point at the new addresses when the caller goes on.
    discovery->done.complete(std::move(result));
}

void ApiMgr::_install(const ConnectionInfo &info)
{
    _connectionInfo = info;
    _setupUrlsForClients();
    // Never reset, so refreshCurrentApis does nothing from here on; trySetupApis can still replace
    // the configuration.
    _apisSetUp = true;
}

void ApiMgr::_setupUrlsForClients()
{
    const ConnectionInfo &info = _connectionInfo;
    notificationServiceApiClient.updateUrl(info.notificationUrl, _apiTokenInjector);
    loggingApiClient.updateUrl(info.loggingUrl, _apiTokenInjector);
    unifiedConsumerClient.updateUrl(info.unifiedConsumerUrl, _apiTokenInjector);
    // The names differ here: the user management client takes the authentication address.
    userManagementApiClient.updateUrl(info.authenticationUrl, _apiTokenInjector);
    topologyApiClient.updateUrl(info.topologyUrl, _apiTokenInjector);
    historyApiClient.updateUrl(info.historyUrl, _apiTokenInjector);
    resourceApiClient.updateUrl(info.resourceUrl, _apiTokenInjector);
    patientManagementApiClient.updateUrl(info.patientManagementUrl, _apiTokenInjector);
    healthMonitorApiClient.updateUrl(info.healthMonitorUrl, _apiTokenInjector);
}

QCoro::Task<std::optional<QString>> ApiMgr::refreshAccessToken()
{
    // A refused refresh and a failed one both come out as none; callers that must tell them apart
    // use renewAccessToken.
    co_return (co_await renewAccessToken()).accessToken;
}

QCoro::Task<TokenRefreshOutcome> ApiMgr::renewAccessToken()
{
    // A completed completer stays in place but no longer counts as running, so the next call
    // starts a new attempt. If three requests meet 401 together, the first starts the refresh and
    // the other two wait for its outcome.
    if (_refreshCompleter && !_refreshCompleter->isCompleted()) {
        _logger->log(QStringLiteral("Token refresh is already in progress"), {}, AppLogLevel::verbose);
        co_return co_await _refreshCompleter->future();
    }
    // In place before the attempt starts, so that callers arriving while it
    // waits for the token store join it.
    auto completer = std::make_shared<Completer<TokenRefreshOutcome>>();
    _refreshCompleter = completer;
    // Taken before the attempt starts, because _runRefresh may complete the completer before it
    // returns, for instance when there is no token source.
    QCoro::Task<TokenRefreshOutcome> result = completer->future();
    _runRefresh(completer);
    co_return co_await result;
}

// Every path must complete the completer. Otherwise the waiting callers would hang, and later ones
// would join them, since renewAccessToken would go on seeing a refresh in progress.
QCoro::Task<void> ApiMgr::_runRefresh(std::shared_ptr<Completer<TokenRefreshOutcome>> completer)
{
    const Outcome<TokenRefreshOutcome> outcome = co_await _tryGetNewAccessToken();
    if (!outcome.ok()) {
        const QString error = *outcome.error();
        _logger->logError(error, QStringLiteral("Failed to refresh access token:"), {}, std::nullopt,
                          AppLogLevel::error);
        // The non-zero status matters: ApiAuthenticator then answers the request with this 503
        // instead of leaving its 401 in place.
        completer->complete(TokenRefreshOutcome::failed(503, QStringLiteral("Failed to refresh access token: ") + error));
        co_return;
    }
    TokenRefreshOutcome refreshed = outcome.value();
    if (refreshed.accessToken && refreshed.accessToken->isEmpty())
        refreshed = TokenRefreshOutcome::refused();
    completer->complete(std::move(refreshed));
}

// A failed Outcome stands for trouble on this side or an unusable answer, which _runRefresh turns
// into 503. A successful one carries the new token, a refusal or the server's failing status.
QCoro::Task<Outcome<TokenRefreshOutcome>> ApiMgr::_tryGetNewAccessToken()
{
    using Result = Outcome<TokenRefreshOutcome>;
    // The local copy keeps the token source alive across the waits below.
    const std::shared_ptr<AbstractTokenSecureMgr> tokenMgr = _apiTokenMgr;
    if (!tokenMgr)
        co_return Result::failure(QStringLiteral("no token source: ApiMgr is not initialised"));

    const auto stored = co_await tokenMgr->getCurrentRefreshTokenAndUsername();
    if (!stored.ok())
        co_return Result::failure(*stored.error());
    const auto &[refreshToken, username] = stored.value();
    if (!refreshToken || refreshToken->isEmpty() || !username) {
        _logger->log(QStringLiteral("We don't have an existing refresh token"), {}, AppLogLevel::warning);
        logoutRequired.add({});
        co_return Result::success(TokenRefreshOutcome::refused());
    }

    // ApiAuthenticator must not refresh on a 401 to this request: that refresh would join the
    // completer that is itself waiting for this answer, and neither would end.
    const RestResponse<RefreshTokenResultDto> response =
        co_await userManagementApiClient.refreshAccessToken(*refreshToken, *username);
    const int status = response.statusCode();
    if (response.isSuccessful()) {
        if (!response.body())
            co_return Result::failure(QStringLiteral("the refresh answer has no body"));
        const QString newRefreshToken = QString::fromStdString(response.body()->refreshToken);
        const QString newAccessToken = QString::fromStdString(response.body()->accessToken);
        // Storing an empty refresh token would lose the one still stored.
        if (newRefreshToken.isEmpty() || newAccessToken.isEmpty())
            co_return Result::failure(QStringLiteral("the refresh answer holds an empty token"));
        // Saved before the outcome is handed out, so requests sent after the wait read the new
        // token from the store. If saving fails, the new token is not given to anyone.
        const Outcome<> saved = co_await tokenMgr->saveNewAccessTokens(newRefreshToken, newAccessToken);
        if (!saved.ok())
            co_return Result::failure(*saved.error());
        co_return Result::success(TokenRefreshOutcome::token(newAccessToken));
    }
    // Only these two statuses end the sign-in. A 500, say, leaves the stored tokens alone, and a
    // later 401 can try again.
    if (status == 401 || status == 403) {
        _logger->log(QStringLiteral("Refresh token is not valid. Probably expired. Logging off."), {},
                     AppLogLevel::info);
        logoutRequired.add({});
        co_return Result::success(TokenRefreshOutcome::refused());
    }
    _logger->log(QStringLiteral("Failed to refresh access token. {statusCode} {message}"),
                 {QString::number(status), response.error().value_or(QStringLiteral("null"))}, AppLogLevel::warning);
    // Status 0 means no answer came and is reported as 503, while a 500 stays 500.
    // ApiAuthenticator reads a failed status of 0 as no failure to pass on.
    co_return Result::success(TokenRefreshOutcome::failed(status != 0 ? status : 503, response.error()));
}
