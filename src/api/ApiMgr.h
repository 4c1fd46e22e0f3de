#pragma once

#include "api/ApiSetupResult.h"
#include "api/ConnectionInfo.h"
#include "api/TokenRefreshOutcome.h"
#include "api/clients/HealthMonitorApiClient.h"
#include "api/clients/HistoryApiClient.h"
#include "api/clients/LoggingApiClient.h"
#include "api/clients/NotificationServiceApiClient.h"
#include "api/clients/PatientManagementApiClient.h"
#include "api/clients/ResourceApiClient.h"
#include "api/clients/TopologyApiClient.h"
#include "api/clients/UnifiedConsumerClient.h"
#include "api/clients/UserManagementApiClient.h"
#include "core/Completer.h"
#include "core/MyStreamController.h"
#include "core/Outcome.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

class AbstractTokenSecureMgr;
class ApiAccessTokenInjector;
class Logger;
class NotificationMqttClient;

// The process-wide entry point of server access: finds the server's services
// from a host name, points the service clients at them and runs the single
// access-token refresh.
class ApiMgr
{
public:
    static ApiMgr &instance();

    ApiMgr(const ApiMgr &) = delete;
    ApiMgr &operator=(const ApiMgr &) = delete;
    ~ApiMgr();

    // The nine service clients. Before init they have no REST service object
    // and answer 503; afterwards they point at the addresses in force.
    NotificationServiceApiClient notificationServiceApiClient;
    LoggingApiClient loggingApiClient;
    UnifiedConsumerClient unifiedConsumerClient;
    UserManagementApiClient userManagementApiClient;
    TopologyApiClient topologyApiClient;
    HistoryApiClient historyApiClient;
    ResourceApiClient resourceApiClient;
    PatientManagementApiClient patientManagementApiClient;
    HealthMonitorApiClient healthMonitorApiClient;

    // Raised when the sign-in cannot be kept: no refresh token is stored, or
    // the server refused the refresh. The session listens and ends.
    MyStreamController<std::monostate> logoutRequired;

    // Once, at start-up, with the stored connection info (empty when none)
    // and the session as token source. Points the clients at the stored
    // addresses; apisSetUp stays false. A second call fails and changes
    // nothing.
    Outcome<> init(ConnectionInfo info, std::shared_ptr<AbstractTokenSecureMgr> tokenMgr);

    // Discovery: probes "/setup-configuration" on the trimmed host four ways
    // at once, or only the ways that fit a scheme or port typed with it. The
    // first answer with status 200 decides; without one, the last answer with
    // a status, or the first failure when nothing answered.
    // The configuration in force is always the one of the `success` result
    // returned: probes that end later install nothing, and a newer discovery
    // ends this one at once with `exception` (superseded). Text that is not a
    // host (with an optional scheme and port) ends with `exception` (invalidHost) before
    // anything is sent. An answer larger than 1 MB is not read to its end
    // (tooLarge), and one that came over HTTPS must not name a plain-HTTP
    // address (insecureAddress). Never fails.
    // `owner`, when given, may end the discovery early with abandonSetup.
    QCoro::Task<ApiSetupResult> trySetupApis(QString host, const void *owner = nullptr);

    // Ends the discovery that `owner` started, if it still runs: it installs
    // nothing and ends with `exception` (abandoned).
    void abandonSetup(const void *owner);

    // Runs a discovery of the current host name unless it is blank or a
    // configuration has already been installed.
    QCoro::Task<void> refreshCurrentApis();

    // A new, not yet started MQTT client for the broker address in force now,
    // with the device id as client id and the user's unique name for the
    // user topics. The caller owns it; the manager keeps no reference.
    std::unique_ptr<NotificationMqttClient> getNewMqttClient(const QString &deviceId, const QString &uniqueName);

    // The new access token, or none. Requests that meet 401 at the same time
    // share one refresh. Never fails.
    QCoro::Task<std::optional<QString>> refreshAccessToken();
    // The same refresh, with how it failed.
    QCoro::Task<TokenRefreshOutcome> renewAccessToken();

    const ConnectionInfo &connectionInfo() const { return _connectionInfo; }
    bool apisSetUp() const { return _apisSetUp; }
    // The version of the last set-up answer read, supported or not.
    int apiVersion() const { return _apiVersion; }
    // The token source given to init (null before); the MQTT client reads the
    // access token through it.
    const std::shared_ptr<AbstractTokenSecureMgr> &tokenMgr() const { return _apiTokenMgr; }

    // Tests: the time limit of one probe (10 seconds unless set).
    void setProbeTimeLimit(std::chrono::milliseconds limit) { _probeTimeLimit = limit; }

private:
    struct InternalTag
    {
    };
    struct Discovery;
    struct FetchedAnswer;

public:
    explicit ApiMgr(InternalTag);

private:
    static std::shared_ptr<ApiMgr> _internal();

    QCoro::Task<void> _runProbe(std::shared_ptr<Discovery> discovery, QString endpoint, QString host);
    QCoro::Task<ApiSetupResult> _tryEndpoint(std::shared_ptr<Discovery> discovery, QString endpoint, QString host);
    QCoro::Task<FetchedAnswer> _fetch(std::shared_ptr<Discovery> discovery, QUrl url);
    void _onProbeResult(const std::shared_ptr<Discovery> &discovery, ApiSetupResult result);
    void _endDiscovery(const std::shared_ptr<Discovery> &discovery, ApiSetupResult result);
    void _install(const ConnectionInfo &info);
    void _setupUrlsForClients();

    QCoro::Task<void> _runRefresh(std::shared_ptr<Completer<TokenRefreshOutcome>> completer);
    QCoro::Task<Outcome<TokenRefreshOutcome>> _tryGetNewAccessToken();

    std::shared_ptr<Logger> _logger;
    bool _apisSetUp = false;
    int _apiVersion = 0;
    std::shared_ptr<AbstractTokenSecureMgr> _apiTokenMgr;
    std::shared_ptr<ApiAccessTokenInjector> _apiTokenInjector;
    ConnectionInfo _connectionInfo;
    std::shared_ptr<Completer<TokenRefreshOutcome>> _refreshCompleter;

    std::weak_ptr<Discovery> _currentDiscovery;
    std::chrono::milliseconds _probeTimeLimit{10000};
};
