/*
 * Plays the server for one demo user: it answers HTTP requests from the demo data and reports
 * changes over MQTT. The constructor fills the route table, and start() then brings up the HTTP
 * listener, the broker and the publisher. A request passes through handle(), which finds the
 * route, checks the access token where needed and calls the handler; the handler reads the body,
 * asks _data, _configuration or _sessions and publishes what changed. Console commands enter
 * through runCommand() and use the same sending methods as the HTTP controls, so both have the
 * same effect. Sign-in leaves the device id in _lastDeviceId, which a later forced logout falls
 * back on.
 */
#include "SandboxServer.h"

#include "SandboxBroker.h"
#include "SandboxHttpServer.h"
#include "SandboxJwt.h"
#include "SandboxMqttPublisher.h"

#include "api/wire/UpdateStatusRecords.h"
#include "api/wire/WireBase64.h"
#include "api/wire/WireJson.h"

#include <QDateTime>
#include <QHostAddress>
#include <QProcess>

namespace {

using nlohmann::ordered_json;

// Accepts any JSON value, an array or a bare number included; callers must check the type before
// they look up a key.
std::optional<ordered_json> jsonBody(const SandboxRequest &request)
{
    auto json = WireJson::parse(std::string_view(request.body.constData(), std::size_t(request.body.size())));
    if (!json)
        return std::nullopt;
    return std::move(json.value());
}

// Nullopt stands for no object, no such key and a value that is not a text alike. An empty text is
// a value and is returned.
std::optional<std::string> textField(const ordered_json &object, const char *key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// A JSON array of texts, as a field of an object or as the whole body.
std::optional<std::vector<std::string>> textList(const ordered_json &json)
{
    if (!json.is_array())
        return std::nullopt;
    std::vector<std::string> out;
    for (const auto &e : json) {
        // One element of another type refuses the whole list; an empty array is valid and gives an
        // empty list.
        if (!e.is_string())
            return std::nullopt;
        out.push_back(e.get<std::string>());
    }
    return out;
}

// "12" gives 12; "12a", empty text and numbers beyond 64 bits give nullopt. The explicit
// conversion is there because qlonglong and std::int64_t can be different types of the same width.
std::optional<std::int64_t> soundIdOf(const QString &segment)
{
    bool ok = false;
    const qlonglong id = segment.toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(id) : std::nullopt;
}

// The body must be an object with a locationIds array. An empty array is accepted, so callers can
// tell "no locations" from a malformed request.
std::optional<std::vector<std::string>> locationIdsOf(const SandboxRequest &request)
{
    const auto body = jsonBody(request);
    if (!body || !body->is_object() || !body->contains("locationIds"))
        return std::nullopt;
    return textList(body->at("locationIds"));
}

} // namespace

// _sessions reads _options and not the parameter, which has been moved from by then. Members are
// initialised in the order of their declaration, so _options must stay declared ahead of
// _sessions.
SandboxServer::SandboxServer(SandboxOptions options, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
    , _sessions(_options.accessTokenLifetimeSeconds)
{
    if (_options.demoWorklist)
        _data.addDemoWorklist();
    // Done once here and not in start(), so stopping and starting again does not register the
    // routes twice.
    addRoutes();
}

// Tears down in the order stop() sets, whatever the order in which the members are declared.
SandboxServer::~SandboxServer()
{
    stop();
}

// Returns true at once when already running. On failure the reason is left in _error and whatever
// was started on the way is released again, so a later call begins afresh.
bool SandboxServer::start()
{
    if (isRunning())
        return true;
    _error.clear();
    const QHostAddress address(_options.address);
    // QHostAddress reads numeric addresses and looks up no names, so "localhost" gives a null
    // address and is refused like any address outside loopback.
    if (address.isNull() || !address.isLoopback()) {
        _error = QStringLiteral("%1 is not a loopback address; the sandbox listens on loopback only")
                     .arg(_options.address);
        return false;
    }
    // Held in a local until everything else is up: each early return below destroys it and so
    // gives the port back. A port already in use fails here, before a broker process is started.
    auto http = std::make_unique<SandboxHttpServer>([this](const SandboxRequest &r) { return handle(r); });
    if (!http->listenOn(address, _options.httpPort, &_error))
        return false;

    if (_options.startBroker) {
        auto broker = std::make_unique<SandboxBroker>(_options.mosquittoPath, _options.address, _options.brokerPort);
        if (!broker->start()) {
            _error = broker->errorString();
            return false;
        }
        // Must be stored before the publisher starts, because brokerHost() and brokerPort() below
        // read it. With brokerPort 0 in the options, the real port is known to the broker object
        // alone.
        _broker = std::move(broker);
    } else if (!QHostAddress(_options.brokerHost).isLoopback()) {
        // A host name such as "localhost" ends up here too, since it does not parse as an address.
        _error = QStringLiteral("the broker at %1 is not on loopback").arg(_options.brokerHost);
        return false;
    }
    _publisher = std::make_unique<SandboxMqttPublisher>();
    // The broker is a member by now, so unlike the local HTTP server it has to be reset by hand
    // when the publisher cannot start.
    if (!_publisher->start(brokerHost(), brokerPort(), &_error)) {
        _publisher.reset();
        _broker.reset();
        return false;
    }
    _http = std::move(http);
    return true;
}

// Goes from the outside in: first no more requests arrive, then the publisher goes, and the broker
// it talks to goes last. A second call finds null pointers and does nothing.
void SandboxServer::stop()
{
    _http.reset();
    _publisher.reset();
    _broker.reset();
}

// With httpPort 0 in the options, the port in use is known only while the listener exists; before
// start() this returns the 0.
quint16 SandboxServer::httpPort() const
{
    return _http ? _http->port() : _options.httpPort;
}

QString SandboxServer::baseUrl() const
{
    return QStringLiteral("http://%1:%2").arg(_options.address).arg(httpPort());
}

// Before its own broker runs, this gives the address start() will hand to it; with an outside
// broker it gives the configured host.
QString SandboxServer::brokerHost() const
{
    return _broker ? _broker->host() : (_options.startBroker ? _options.address : _options.brokerHost);
}

quint16 SandboxServer::brokerPort() const
{
    return _broker ? _broker->port() : _options.brokerPort;
}

QString SandboxServer::brokerUrl() const
{
    return QStringLiteral("tcp://%1:%2").arg(brokerHost()).arg(brokerPort());
}

// Null while no broker of its own is running, which includes the case of an outside broker.
QString SandboxServer::brokerLogFile() const
{
    return _broker ? _broker->logFile() : QString();
}

// Built from uniqueName() and not from the name typed at sign-in, so the topic stays the same
// however the user writes the name.
QString SandboxServer::userNotificationTopic() const
{
    return QStringLiteral("user/%1/notification/new").arg(uniqueName());
}

QString SandboxServer::userLogoutTopic() const
{
    return QStringLiteral("user/%1/logout").arg(uniqueName());
}

QString SandboxServer::userSubscriptionTopic() const
{
    return QStringLiteral("api/user/%1/subscription").arg(uniqueName());
}

// All services share one base URL, so they are told apart by path alone. It is put together for
// each request, so it carries the ports really in use after start().
ordered_json SandboxServer::setupConfiguration() const
{
    const std::string base = baseUrl().toStdString();
    return {
        {"apiVersion", 1},
        {"mqttBrokerUrl", brokerUrl().toStdString()},
        {"loggingApiUrl", base},
        {"notificationApiUrl", base},
        {"unifiedConsumerUrl", base},
        {"userManagementUrl", base},
        {"topologyUrl", base},
        {"historyUrl", base},
        {"resourceUrl", base},
        {"patientManagementUrl", base},
        {"healthMonitorUrl", base},
        {"isDevelopment", false},
    };
}

// --- routing ---------------------------------------------------------------

void SandboxServer::route(const QByteArray &method, const QString &path, bool needsToken, Handler handler)
{
    _routes.push_back(Route{method, path.split(QLatin1Char('/'), Qt::SkipEmptyParts), needsToken, std::move(handler)});
}

void SandboxServer::addRoutes()
{
    constexpr bool open = false;
    constexpr bool token = true;
    // Turns a function without parameters into a handler that ignores the request and its
    // wildcards. make is copied into the result, as the handler outlives this call.
    const auto answer = [](auto make) {
        return [make](const SandboxRequest &, const QStringList &) { return make(); };
    };

    route("GET", QStringLiteral("/setup-configuration"), open,
          answer([this] { return SandboxResponse::json(setupConfiguration()); }));

    // User management.
    route("POST", QStringLiteral("/auth/login"), open, [this](const auto &r, const auto &) { return signIn(r); });
    // Needs no access token, because a client comes here when its access token has expired; the
    // refresh token in the body takes its place.
    route("POST", QStringLiteral("/auth/refresh"), open, [this](const auto &r, const auto &) { return refresh(r); });
    // The refresh token in the body is what proves the session; an expired access
    // token must not keep a user from ending it.
    route("POST", QStringLiteral("/auth/logoff"), open, [this](const auto &r, const auto &) { return logOff(r); });
    route("PUT", QStringLiteral("/user/settings"), token, [this](const SandboxRequest &r, const QStringList &) {
        const auto body = jsonBody(r);
        // Only a JSON boolean passes; 1 or "true" gets a 400. The type is checked before
        // get<bool>(), which throws on another type.
        if (!body || !body->is_object() || !body->contains("isRelativeTime") || !body->at("isRelativeTime").is_boolean())
            return badRequest("Expected {\"isRelativeTime\": true|false}");
        _data.setRelativeTime(body->at("isRelativeTime").get<bool>());
        return SandboxResponse::empty();
    });
    route("GET", QStringLiteral("/auth/settings"), token,
          answer([this] { return SandboxResponse::json(_data.managementSettings().toJson()); }));
    route("PUT", QStringLiteral("/auth/settings"), token, [this](const SandboxRequest &r, const QStringList &) {
        const auto settings = UserManagementSettingsDto::fromJsonText(std::string_view(r.body.constData(), std::size_t(r.body.size())));
        if (!settings)
            return badRequest("Expected a UserManagementSettingsDto");
        // Stored before it is published, so a client that reacts to the message by reading the
        // settings gets the new ones.
        _data.setManagementSettings(settings.value());
        publishJson(QStringLiteral("api/config/auth"), settings.value().toJson());
        return SandboxResponse::empty();
    });

    // Notification service.
    route("GET", QStringLiteral("/notifications/my"), token,
          answer([this] { return SandboxResponse::json(_data.userNotifications().toJson()); }));
    route("GET", QStringLiteral("/notifications/sync"), token,
          answer([this] { return SandboxResponse::json(jsonList(_data.alerting())); }));
    // A POST because the ids come in the body; the handler only reads data and publishes nothing.
    route("POST", QStringLiteral("/notifications/bylocation"), token, [this](const SandboxRequest &r, const QStringList &) {
        const auto ids = locationIdsOf(r);
        if (!ids)
            return badRequest("Expected {\"locationIds\": [...]}");
        return SandboxResponse::json(_data.notificationsOf(*ids).toJson());
    });
    route("POST", QStringLiteral("/notifications/*/updates"), token,
          [this](const SandboxRequest &r, const QStringList &args) { return updateStatus(r, args[0]); });
    route("GET", QStringLiteral("/subscriptions"), token,
          answer([this] { return SandboxResponse::json(jsonList(_data.subscriptions())); }));
    // The three subscription routes differ in the type they pass on; changeSubscriptions() does
    // the work for all of them.
    route("PATCH", QStringLiteral("/subscriptions/add"), token, [this](const auto &r, const auto &) {
        return changeSubscriptions(r, MqttUserSubscriptionType::add);
    });
    route("PATCH", QStringLiteral("/subscriptions/remove"), token, [this](const auto &r, const auto &) {
        return changeSubscriptions(r, MqttUserSubscriptionType::remove);
    });
    route("PATCH", QStringLiteral("/subscriptions/clear"), token, [this](const auto &r, const auto &) {
        return changeSubscriptions(r, MqttUserSubscriptionType::clear);
    });
    // These groups add to the same table. Where two patterns with the same method and segment
    // count can match one path, the one registered first wins, so moving a call can change which
    // handler answers.
    addConfigurationRoutes();
    addSettingsRoutes();
    addLocationRoutes();
    addConsumerRoutes();
    addNotificationDetailsRoutes();
    addTopologyRoutes();
    addWorklistRoutes();
    addReportRoutes();
    addProfileRoutes();

    // Topology.
    route("GET", QStringLiteral("/topology/my"), token,
          answer([this] { return SandboxResponse::json(_data.topology().toJson()); }));
    route("POST", QStringLiteral("/topology/myassign"), token, [this](const SandboxRequest &r, const QStringList &) {
        const auto ids = locationIdsOf(r);
        if (!ids)
            return badRequest("Expected {\"locationIds\": [...]}");
        return SandboxResponse::json(_data.topologyOf(*ids).toJson());
    });
    route("GET", QStringLiteral("/topology/myannouncements"), token,
          answer([this] { return SandboxResponse::json(jsonList(_data.announcementLocations())); }));
    route("GET", QStringLiteral("/topology/*/roles"), token, [this](const SandboxRequest &, const QStringList &args) {
        const std::string id = args[0].toStdString();
        // Checked apart from the roles, so that an unknown location gets a 404 and not a list.
        if (!_data.isLocation(id))
            return SandboxResponse::text("Unknown location", 404);
        return SandboxResponse::json(jsonList(_data.rolesOf(id)));
    });

    // Patient management.
    route("POST", QStringLiteral("/patient/bylocation"), token, [this](const SandboxRequest &r, const QStringList &) {
        // Here the body is the array itself, not an object with locationIds, so locationIdsOf()
        // does not fit.
        const auto body = jsonBody(r);
        const auto ids = body ? textList(*body) : std::nullopt;
        if (!ids)
            return badRequest("Expected a JSON array of location ids");
        return SandboxResponse::json(_data.patientsOf(*ids).toJson());
    });

    // Resource (sounds): two sounds; every change is announced on "api/sounds".
    route("GET", QStringLiteral("/sounds/lastUpdateId"), token,
          answer([this] { return SandboxResponse::text(utf8(_data.soundsUpdateId())); }));
    route("GET", QStringLiteral("/sounds"), token, answer([this] { return SandboxResponse::json(_data.sounds().toJson()); }));
    // Must stay below /sounds/lastUpdateId: this pattern matches that path too, and "lastUpdateId"
    // is no number, so the answer would be a 404.
    route("GET", QStringLiteral("/sounds/*"), token, [this](const SandboxRequest &, const QStringList &args) {
        const auto id = soundIdOf(args[0]);
        const auto sound = id ? _data.sound(*id) : std::nullopt;
        if (!sound)
            return SandboxResponse::text("Unknown sound", 404);
        return SandboxResponse::json(sound->toJson());
    });
    route("POST", QStringLiteral("/sounds"), token, [this](const SandboxRequest &r, const QStringList &) {
        const auto body = jsonBody(r);
        const auto name = body ? textField(*body, "name") : std::nullopt;
        const auto data = body ? textField(*body, "data") : std::nullopt;
        // Absence is passed along: no body gives no data, and no data or invalid base64 gives no
        // bytes. The single test below thus covers all of these.
        const auto bytes = data ? WireBase64::decode(*data) : std::nullopt;
        if (!name || !bytes)
            return badRequest("Expected {\"name\", \"data\": base64}");
        const std::int64_t id = _data.addSound(*name, *bytes);
        // Comes after addSound, because the announcement carries the update id read at that
        // moment. The answer is the new id as a bare JSON number.
        soundsChanged();
        return SandboxResponse::json(ordered_json(id));
    });
    route("PUT", QStringLiteral("/sounds/*"), token, [this](const SandboxRequest &r, const QStringList &args) {
        // The path decides which sound is replaced; the id and version of the body are not read.
        const auto id = soundIdOf(args[0]);
        const auto body = jsonBody(r);
        const auto name = body ? textField(*body, "name") : std::nullopt;
        const auto data = body ? textField(*body, "data") : std::nullopt;
        const auto bytes = data ? WireBase64::decode(*data) : std::nullopt;
        if (!id || !name || !bytes)
            return badRequest("Expected {\"id\", \"name\", \"data\": base64, \"version\"}");
        return soundChangeAnswer(_data.replaceSound(*id, *name, *bytes));
    });
    route("PATCH", QStringLiteral("/sounds/*"), token, [this](const SandboxRequest &r, const QStringList &args) {
        const auto id = soundIdOf(args[0]);
        // Tests that the query item is present, not that it has text, so an empty ?newName= goes
        // on to renameSound.
        if (!id || !r.query.hasQueryItem(QStringLiteral("newName")))
            return badRequest("Expected ?newName=...");
        // FullyDecoded turns every escape into its character; the default form leaves some of
        // them, such as %25, as they are.
        const QString name = r.query.queryItemValue(QStringLiteral("newName"), QUrl::FullyDecoded);
        return soundChangeAnswer(_data.renameSound(*id, name.toStdString()));
    });
    route("DELETE", QStringLiteral("/sounds/*"), token, [this](const SandboxRequest &, const QStringList &args) {
        const auto id = soundIdOf(args[0]);
        if (!id)
            return SandboxResponse::text("Unknown sound", 404);
        return soundChangeAnswer(_data.removeSound(*id));
    });

    // Logging: accepted and counted; the records stay with the program's own log.
    route("POST", QStringLiteral("/logging/save-logs"), token, [this](const SandboxRequest &r, const QStringList &) {
        const auto body = jsonBody(r);
        if (!body || !body->is_array())
            return badRequest("Expected a JSON array of log records");
        // Just the number of records reaches the sandbox's log line.
        note(QStringLiteral("%1 log record(s)").arg(body->size()));
        return SandboxResponse::empty();
    });

    // The sandbox's own controls.
    route("POST", QStringLiteral("/sandbox/notify"), open, [this](const auto &r, const auto &) { return notifyEndpoint(r); });
    route("POST", QStringLiteral("/sandbox/logout"), open, [this](const auto &r, const auto &) { return logoutEndpoint(r); });
}

// Finds the first route that fits, runs it and writes one log line with the status, also for
// requests that are turned away.
SandboxResponse SandboxServer::handle(const SandboxRequest &request)
{
    // The note belongs to a single request and is appended to its log line below; a leftover would
    // show up on the wrong line.
    _note.clear();
    QString target = request.path;
    if (!request.query.isEmpty())
        target += QLatin1Char('?') + request.query.toString(QUrl::FullyEncoded);

    // Points into _routes, so no handler may add routes while it runs.
    const Route *found = nullptr;
    QStringList args;
    for (const Route &r : _routes) {
        // The method is part of the match, so a known path with another method ends as a 404.
        if (r.method != request.method || r.pattern.size() != request.segments.size())
            continue;
        QStringList captured;
        bool match = true;
        for (qsizetype i = 0; i < r.pattern.size() && match; ++i) {
            // A wildcard stands for exactly one segment and takes any text. POST
            // /notifications/42/updates fits "notifications", "*", "updates" and leaves args with
            // 42.
            if (r.pattern[i] == QLatin1String("*"))
                captured << request.segments[i];
            else
                match = r.pattern[i] == request.segments[i];
        }
        // args is filled only from a full match; captures of a pattern that failed at a later
        // segment are thrown away.
        if (match) {
            found = &r;
            args = captured;
            break;
        }
    }

    SandboxResponse response;
    // The route is looked up before the token, so an unknown path gets a 404 with or without one,
    // and a 401 means that the path exists.
    if (!found) {
        response = SandboxResponse::text("The sandbox has no answer for this request", 404);
        note(QStringLiteral("not served by the sandbox"));
    } else if (found->needsToken && !hasValidToken(request)) {
        response = SandboxResponse::text("Missing, expired or revoked access token", 401);
        note(QStringLiteral("no valid access token"));
    } else {
        response = found->handler(request, args);
    }
    // Method and target go into one arg() call, which replaces both in a single pass. In separate
    // calls, an escape such as %20 in the target could be taken for a placeholder.
    QString line = QStringLiteral("%1 %2 %3").arg(response.status).arg(QString::fromLatin1(request.method), target);
    if (!_note.isEmpty())
        line += QStringLiteral("  (%1)").arg(_note);
    log(line);
    return response;
}

// The scheme is compared without regard to case: for "Bearer abc" the first 7 characters are the
// scheme and "abc" is the token. A header with nothing after the scheme is too short and fails.
bool SandboxServer::hasValidToken(const SandboxRequest &request) const
{
    const QByteArray header = request.header("authorization").trimmed();
    static const QByteArray scheme = "bearer ";
    if (header.size() <= scheme.size() || header.left(scheme.size()).toLower() != scheme)
        return false;
    const auto user = _sessions.userOfAccessToken(header.mid(scheme.size()).trimmed());
    // A token counts only when it belongs to the demo user; the comparison is exact, which works
    // because signIn() issues tokens for uniqueName().
    return user && *user == uniqueName();
}

// --- user management -------------------------------------------------------

SandboxResponse SandboxServer::signIn(const SandboxRequest &request)
{
    const auto body = jsonBody(request);
    const auto username = body ? textField(*body, "username") : std::nullopt;
    const auto password = body ? textField(*body, "password") : std::nullopt;
    const auto deviceId = body ? textField(*body, "deviceId") : std::nullopt;
    // All three fields are required, so a request without a deviceId fails even with the right
    // password.
    if (!username || !password || !deviceId)
        return badRequest("Expected an AuthRequestDto");
    const bool userMatches = QString::fromStdString(*username).compare(_options.username, Qt::CaseInsensitive) == 0;
    // Both comparisons are made before either result is looked at, and one answer serves both
    // failures, so the client is not told which of the two was wrong.
    const bool passwordMatches = SandboxJwt::constantTimeEquals(utf8(*password), _options.password.toUtf8());
    if (!userMatches || !passwordMatches) {
        note(QStringLiteral("wrong user name or password"));
        return SandboxResponse::text("Invalid user name or password", 401);
    }
    // The tokens are issued for uniqueName(), not for the spelling the client sent;
    // hasValidToken() relies on that.
    const auto tokens = _sessions.signIn(uniqueName(), _options.displayName);
    // Replaced at each successful sign-in and kept after a log-off, so a forced logout without a
    // device id goes to the device that signed in last.
    _lastDeviceId = QString::fromStdString(*deviceId);
    note(QStringLiteral("%1 signed in on device %2").arg(uniqueName(), _lastDeviceId));
    const AuthResultDto result{
        .refreshToken = tokens.refreshToken.toStdString(),
        .accessToken = tokens.accessToken.toStdString(),
        .username = uniqueName().toStdString(),
        .displayName = _options.displayName.toStdString(),
        .settings = _data.userSettings(),
    };
    return SandboxResponse::json(result.toJson());
}

SandboxResponse SandboxServer::refresh(const SandboxRequest &request)
{
    const auto body = jsonBody(request);
    const auto refreshToken = body ? textField(*body, "refreshToken") : std::nullopt;
    const auto username = body ? textField(*body, "username") : std::nullopt;
    if (!refreshToken || !username)
        return badRequest("Expected a RefreshTokenRequestDto");
    // The result carries a new refresh token beside the access token, and both go back to the
    // client.
    const auto tokens = _sessions.refresh(utf8(*refreshToken), QString::fromStdString(*username));
    if (!tokens) {
        note(QStringLiteral("unknown refresh token"));
        return SandboxResponse::text("Refresh token is not valid", 401);
    }
    note(QStringLiteral("new tokens for %1").arg(QString::fromStdString(*username)));
    const RefreshTokenResultDto result{.refreshToken = tokens->refreshToken.toStdString(),
                                       .accessToken = tokens->accessToken.toStdString()};
    return SandboxResponse::json(result.toJson());
}

SandboxResponse SandboxServer::logOff(const SandboxRequest &request)
{
    const auto body = jsonBody(request);
    const auto refreshToken = body ? textField(*body, "refreshToken") : std::nullopt;
    const auto username = body ? textField(*body, "username") : std::nullopt;
    if (!refreshToken || !username)
        return badRequest("Expected a LogOffRequestDto");
    // The session is found by refresh token and user name; if that fails, nothing is ended and the
    // client gets a 401.
    if (!_sessions.logOff(utf8(*refreshToken), QString::fromStdString(*username))) {
        note(QStringLiteral("unknown refresh token"));
        return SandboxResponse::text("Refresh token is not valid", 401);
    }
    note(QStringLiteral("%1 logged off").arg(QString::fromStdString(*username)));
    return SandboxResponse::empty();
}

// --- notification service --------------------------------------------------

SandboxResponse SandboxServer::updateStatus(const SandboxRequest &request, const QString &notificationId)
{
    bool isNumber = false;
    const int value = request.query.queryItemValue(QStringLiteral("newStatus")).toInt(&isNumber);
    // The number must also be a member of the enum: a missing query item, text, or a number
    // without a member all give a 400.
    const auto status = isNumber ? WireEnum<NotificationStatus>::match(ordered_json(value)) : std::nullopt;
    if (!status)
        return badRequest("Expected the query newStatus with a NotificationStatus value");
    // Noted before the change is tried, so the log names the wanted status even when the
    // notification is unknown.
    note(QString::fromStdString(WireEnum<NotificationStatus>::memberName(*status)));
    if (!changeStatus(notificationId, *status))
        return SandboxResponse::text("Unknown notification", 404);
    return SandboxResponse::empty();
}

// Used by the HTTP route and by the console's end and accept, so both publish the same messages.
// False means that the notification is unknown and nothing was published.
bool SandboxServer::changeStatus(const QString &notificationId, NotificationStatus status)
{
    const auto change = _data.applyStatus(notificationId.toStdString(), status);
    if (!change)
        return false;
    // As a server would, tell every follower of the notification and of its location.
    const MyNotificationUpdateDto update{
        .id = change->notificationId,
        .status = wireEnumConvert<HistoryNotificationStatus>(status),
        .time = WireDateTime::utc(QDateTime::currentMSecsSinceEpoch() * 1000),
        .source = StatusUpdateSource::user,
        .sourceId = uniqueName().toStdString(),
    };
    // Built once and sent to both topics, so the followers of the location and of the notification
    // get the same time stamp.
    const ordered_json payload = update.toJson();
    publishJson(QStringLiteral("api/locations/%1/notification/update").arg(QString::fromStdString(change->locationId)),
                payload);
    publishJson(QStringLiteral("api/notification/%1/update").arg(QString::fromStdString(change->notificationId)), payload);
    return true;
}

QString SandboxServer::endOrAccept(const QString &command, const QStringList &words)
{
    if (words.size() > 1)
        return QStringLiteral("Usage: %1 [NOTIFICATION_ID]").arg(command);
    // value(0) gives an empty text when no id was typed, which leads to the default below.
    QString id = words.value(0);
    if (id.isEmpty()) {
        const auto alerting = _data.alerting();
        // back() on an empty list is undefined, so this test has to come first. The default is the
        // last entry of the alerting list.
        if (alerting.empty())
            return QStringLiteral("No notification is alerting.");
        id = QString::fromStdString(alerting.back().id);
    }
    // runCommand() passes just "end" or "accept", so whatever is not "accept" ends the
    // notification.
    const bool accept = command == QLatin1String("accept");
    if (!changeStatus(id, accept ? NotificationStatus::accepted : NotificationStatus::ended))
        return QStringLiteral("Unknown notification %1.").arg(id);
    return accept ? QStringLiteral("Accepted %1 as %2.").arg(id, uniqueName()) : QStringLiteral("Ended %1.").arg(id);
}

SandboxResponse SandboxServer::changeSubscriptions(const SandboxRequest &request, MqttUserSubscriptionType type)
{
    std::vector<LocationRoleSubscriptionDataDto> changed;
    if (type == MqttUserSubscriptionType::clear) {
        // A clear needs no body. When there was nothing to clear, the client gets a 200 and no
        // message is sent.
        if (!_data.clearSubscriptions())
            return SandboxResponse::empty();
    } else {
        const auto body = jsonBody(request);
        if (!body || !body->is_object() || !body->contains("subscriptions"))
            return badRequest("Expected a SubscriptionRequestDto");
        const auto list = wireListFromJson<LocationRoleSubscriptionDataDto>(body->at("subscriptions"));
        if (!list)
            return badRequest("Expected a SubscriptionRequestDto");
        // What is published is the list these calls return, not the list requested. If it is
        // empty, the request still succeeds but is not announced.
        changed = type == MqttUserSubscriptionType::add ? _data.addSubscriptions(list.value())
                                                        : _data.removeSubscriptions(list.value());
        if (changed.empty())
            return SandboxResponse::empty();
    }
    // As a server would, tell the user's other devices (and this one) of the change.
    publishJson(userSubscriptionTopic(), MqttUserSubscriptionDto{.type = type, .subscriptions = changed}.toJson());
    return SandboxResponse::empty();
}

// --- the sandbox's own controls --------------------------------------------

std::optional<MyNotificationDto> SandboxServer::sendDemoNotification(const SandboxDemoNotificationRequest &request)
{
    auto notification = _data.newNotification(request);
    if (!notification)
        return std::nullopt;
    publishJson(userNotificationTopic(), notification->toJson());
    // The user's own topic is served first; this call then deals with those who follow the
    // locations.
    notificationAddedAtLocations(*notification);
    log(QStringLiteral("MQTT %1: \"%2\" (id %3)")
            .arg(userNotificationTopic(), QString::fromStdString(notification->title),
                 QString::fromStdString(notification->id)));
    return notification;
}

// An empty id stands for the device of the latest sign-in. The result is the device addressed, and
// it is empty just when no id was given and nobody has signed in yet.
QString SandboxServer::sendForcedLogout(const QString &deviceId)
{
    const QString device = deviceId.isEmpty() ? _lastDeviceId : deviceId;
    if (device.isEmpty())
        return {};
    if (_publisher)
        _publisher->publish(userLogoutTopic(), device.toUtf8());
    log(QStringLiteral("MQTT %1: forced logout of device %2").arg(userLogoutTopic(), device));
    return device;
}

// Call it after the change has been tried. The two refusals return early, so only a change that
// was made is announced.
SandboxResponse SandboxServer::soundChangeAnswer(SandboxDemoData::SoundChange change)
{
    switch (change) {
    case SandboxDemoData::SoundChange::notFound:
        return SandboxResponse::text("Unknown sound", 404);
    case SandboxDemoData::SoundChange::locked:
        return SandboxResponse::text("A built-in sound cannot be changed", 403);
    case SandboxDemoData::SoundChange::done:
        break;
    }
    soundsChanged();
    return SandboxResponse::empty();
}

// Sends the same bare text that GET /sounds/lastUpdateId answers, so a client can compare it with
// the id it holds.
void SandboxServer::soundsChanged()
{
    if (_publisher)
        _publisher->publish(QStringLiteral("api/sounds"), utf8(_data.soundsUpdateId()));
}

// Without a publisher, before start() or after stop(), the message is dropped and the caller is
// not told; the change in the data stands all the same.
void SandboxServer::publishJson(const QString &topic, const ordered_json &json)
{
    if (_publisher)
        _publisher->publish(topic, utf8(WireJson::dump(json)));
}

SandboxResponse SandboxServer::notifyEndpoint(const SandboxRequest &request)
{
    SandboxDemoNotificationRequest wanted;
    // A body that is empty or blank is allowed and sends a notification with the defaults of the
    // request struct.
    if (!request.body.trimmed().isEmpty()) {
        const auto body = jsonBody(request);
        if (!body || !body->is_object())
            return badRequest("Expected a JSON object: {\"title\", \"priority\", \"fullscreen\", \"locationId\", "
                              "\"minVolume\", \"sound\", \"vibrate\"}");
        // The two text fields keep their defaults when absent or of another type; the numbers and
        // booleans below refuse a wrong type with a 400.
        if (const auto title = textField(*body, "title"))
            wanted.title = QString::fromStdString(*title);
        if (const auto location = textField(*body, "locationId"))
            wanted.locationId = QString::fromStdString(*location);
        // An absent key keeps the default, but a key with the value null is present and gets a
        // 400.
        if (body->contains("priority")) {
            if (!body->at("priority").is_number_integer())
                return badRequest("priority must be an integer");
            wanted.priority = body->at("priority").get<int>();
        }
        if (body->contains("fullscreen")) {
            if (!body->at("fullscreen").is_boolean())
                return badRequest("fullscreen must be true or false");
            wanted.fullscreen = body->at("fullscreen").get<bool>();
        }
        // The string_view comparison looks at the characters, not at the pointers. Every key but
        // "sound" is written to minVolume, so a key added to this list needs a target of its own.
        for (const char *key : {"minVolume", "sound"}) {
            if (!body->contains(key))
                continue;
            if (!body->at(key).is_number_integer())
                return badRequest(QByteArray(key) + " must be an integer");
            (std::string_view(key) == "sound" ? wanted.sound : wanted.minVolume) = body->at(key).get<int>();
        }
        if (body->contains("vibrate")) {
            if (!body->at("vibrate").is_boolean())
                return badRequest("vibrate must be true or false");
            wanted.vibrate = body->at("vibrate").get<bool>();
        }
    }
    const auto sent = sendDemoNotification(wanted);
    if (!sent)
        return SandboxResponse::text("Unknown location", 404);
    return SandboxResponse::json(sent->toJson());
}

SandboxResponse SandboxServer::logoutEndpoint(const SandboxRequest &request)
{
    QString deviceId;
    // No body means the default device. A body must name one, yet an empty deviceId also falls
    // back on the latest sign-in.
    if (!request.body.trimmed().isEmpty()) {
        const auto body = jsonBody(request);
        const auto device = body ? textField(*body, "deviceId") : std::nullopt;
        if (!device)
            return badRequest("Expected {\"deviceId\": \"...\"} or no body");
        deviceId = QString::fromStdString(*device);
    }
    const QString sent = sendForcedLogout(deviceId);
    if (sent.isEmpty())
        return SandboxResponse::text("Nobody has signed in yet: name the device in {\"deviceId\": ...}", 409);
    return SandboxResponse::json({{"deviceId", sent.toStdString()}});
}

// The list is plain text kept beside the code of runCommand(), so a new command has to be entered
// in both.
QString SandboxServer::commandHelp()
{
    return QStringLiteral(
               "Commands:\n"
               "  notify [--fullscreen] [--priority N] [--min-volume N] [--sound ID] [--no-vibrate] [--location ID] [TITLE...]\n"
               "                       send a demo notification\n"
               "  end [ID]             end a notification (default: the latest still alerting)\n"
               "  accept [ID]          accept it as the demo user, from another device\n"
               "  logout [DEVICE_ID]   force a logout (default: the device of the latest sign-in)\n")
           + settingsCommandHelp()
           + QStringLiteral("  help                 show this list\n"
                            "  quit                 stop the sandbox");
}

// Runs one console line and returns the text to show, empty for a blank line. splitCommand keeps
// quoted words together: notify "Bed 4" gives two words.
QString SandboxServer::runCommand(const QString &line)
{
    QStringList words = QProcess::splitCommand(line);
    if (words.isEmpty())
        return {};
    // From here on, words holds just the arguments, which the branches below count from 0.
    const QString command = words.takeFirst();
    if (command == QLatin1String("help"))
        return commandHelp();
    if (command == QLatin1String("quit") || command == QLatin1String("exit")) {
        // The signal passes the wish on; this method itself stops nothing.
        emit quitRequested();
        return QStringLiteral("Stopping.");
    }
    if (command == QLatin1String("logout")) {
        if (words.size() > 1)
            return QStringLiteral("Usage: logout [DEVICE_ID]");
        const QString sent = sendForcedLogout(words.value(0));
        return sent.isEmpty() ? QStringLiteral("Nobody has signed in yet; give the device id: logout DEVICE_ID")
                              : QStringLiteral("Sent a forced logout for device %1.").arg(sent);
    }
    if (command == QLatin1String("end") || command == QLatin1String("accept"))
        return endOrAccept(command, words);
    if (command == QLatin1String("notify")) {
        SandboxDemoNotificationRequest wanted;
        QStringList title;
        // Options may stand before, between or after the title words. For notify --priority 2 Bed
        // 4 the priority becomes 2 and the title "Bed 4".
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QString &w = words[i];
            if (w == QLatin1String("--fullscreen")) {
                wanted.fullscreen = true;
            } else if (w == QLatin1String("--priority") && i + 1 < words.size()) {
                bool ok = false;
                // ++i steps over the value so that it does not end up in the title; the test of i
                // + 1 keeps it within the list.
                wanted.priority = words[++i].toInt(&ok);
                if (!ok)
                    return QStringLiteral("--priority takes a whole number");
            } else if ((w == QLatin1String("--min-volume") || w == QLatin1String("--sound")) && i + 1 < words.size()) {
                bool ok = false;
                const int value = words[++i].toInt(&ok);
                if (!ok)
                    return QStringLiteral("%1 takes a whole number").arg(w);
                (w == QLatin1String("--sound") ? wanted.sound : wanted.minVolume) = value;
            } else if (w == QLatin1String("--no-vibrate")) {
                wanted.vibrate = false;
            } else if (w == QLatin1String("--location") && i + 1 < words.size()) {
                wanted.locationId = words[++i];
            } else {
                // Takes every word no branch claimed, including an option that needs a value but
                // stands last.
                title << w;
            }
        }
        wanted.title = title.join(QLatin1Char(' '));
        const auto sent = sendDemoNotification(wanted);
        // Shows the title of the notification created, which need not be the one typed.
        return sent ? QStringLiteral("Sent \"%1\".").arg(QString::fromStdString(sent->title))
                    : QStringLiteral("Unknown location %1.").arg(wanted.locationId);
    }
    // Asked after the commands above, so these keep their names. Nullopt means that the word is no
    // settings command either.
    if (const std::optional<QString> answer = runSettingsCommand(command, words))
        return *answer;
    return QStringLiteral("Unknown command %1. %2").arg(command, commandHelp());
}
