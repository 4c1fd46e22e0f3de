#pragma once

#include "SandboxConfigurationData.h"
#include "SandboxDemoData.h"
#include "SandboxDemoNotificationRequest.h"
#include "SandboxOptions.h"
#include "SandboxRequest.h"
#include "SandboxResponse.h"
#include "SandboxSessions.h"
#include "SandboxSettingsData.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SandboxBroker;
class SandboxHttpServer;
class SandboxMqttPublisher;

// A stand-in back end on loopback: discovery, sign-in, token refresh and log-off of
// one demo user, what the program loads once signed in, and an MQTT broker on which
// it sends demo notifications and forced logouts. All nine services share one base
// address. Every request is reported on logLine; requests it has no answer for get
// 404, so a developer sees what the program asked for.
class SandboxServer : public QObject
{
    Q_OBJECT

public:
    explicit SandboxServer(SandboxOptions options = {}, QObject *parent = nullptr);
    ~SandboxServer() override;

    // Listens, starts (or joins) the broker and connects its publisher to it.
    bool start();
    void stop();
    bool isRunning() const { return _http != nullptr; }
    QString errorString() const { return _error; }

    const SandboxOptions &options() const { return _options; }
    // What to enter on the program's host-name screen.
    QString hostName() const { return _options.address; }
    quint16 httpPort() const;
    QString baseUrl() const;
    QString brokerHost() const;
    quint16 brokerPort() const;
    QString brokerUrl() const;
    // The own broker's log (subscriptions, messages); empty with an outside broker.
    QString brokerLogFile() const;
    QString uniqueName() const { return _options.username; }
    QString userNotificationTopic() const;
    QString userLogoutTopic() const;
    QString userSubscriptionTopic() const;
    // The answer of "/setup-configuration".
    nlohmann::ordered_json setupConfiguration() const;

    // Publishes a notification on the user's topic; none for an unknown location.
    std::optional<MyNotificationDto> sendDemoNotification(const SandboxDemoNotificationRequest &request = {});
    // Publishes a forced logout for the device (empty: the device of the latest
    // sign-in). Returns the device id sent, empty when none is known.
    QString sendForcedLogout(const QString &deviceId = {});
    // The device id of the latest sign-in, empty before the first one.
    QString lastDeviceId() const { return _lastDeviceId; }

    // One line of the sandbox's console ("notify ...", "logout ...", "help", "quit");
    // returns what to print.
    QString runCommand(const QString &line);
    static QString commandHelp();

    SandboxDemoData &demoData() { return _data; }
    SandboxConfigurationData &configurationData() { return _configuration; }
    SandboxSettingsData &settingsData() { return _settings; }

    // Adds an announcement to the location's board and publishes it on the
    // location's announcement topic; none for a location without a board.
    std::optional<PublicAnnouncementItemDto> sendAnnouncement(const QString &locationId, const QString &title,
                                                              const QString &message = {});
    // Reports a pipeline service (a SystemServiceType member name) "down" or "up"
    // on "conn_status", or "started" on "system"; false for an unknown name or change.
    bool reportService(const QString &service, const QString &change);

signals:
    void logLine(const QString &line);
    void quitRequested();

private:
    using Handler = std::function<SandboxResponse(const SandboxRequest &, const QStringList &args)>;
    struct Route
    {
        QByteArray method;
        QStringList pattern; // "*" matches one segment, passed on in args
        bool needsToken;
        Handler handler;
    };

    void addRoutes();
    // Categories, custom categories and notification profiles.
    void addConfigurationRoutes();
    // The other profile writes of the profile screens (SandboxProfileRoutes.cpp).
    void addProfileRoutes();
    // Announcements, location notification settings and the system settings.
    void addSettingsRoutes();
    LocationNotificationSettingDto locationSettingsOf(const std::string &locationId);
    static QString settingsCommandHelp();
    std::optional<QString> runSettingsCommand(const QString &command, const QStringList &words);
    // One notification's entry and the patients of locations (SandboxLocationRoutes.cpp).
    void addLocationRoutes();
    // The unified consumer: announcements and code alerts the program posts.
    void addConsumerRoutes();
    // One notification's details, content and update history (SandboxNotificationDetailsRoutes.cpp).
    void addNotificationDetailsRoutes();
    // The topology of a facility or unit, the configuration topology and the
    // profiles by id (SandboxTopologyRoutes.cpp).
    void addTopologyRoutes();
    // A location's notification history (SandboxDemoWorklist.cpp).
    void addWorklistRoutes();
    // The history service's reports (SandboxReportRoutes.cpp).
    void addReportRoutes();
    // Tells the followers of the notification's location, and of those above it,
    // that it is new.
    void notificationAddedAtLocations(const MyNotificationDto &notification);
    // Tells the followers of the location that its patient changed.
    void patientChanged(const std::string &locationId, const std::string &patientId, LocationPatientUpdateType type);
    void route(const QByteArray &method, const QString &path, bool needsToken, Handler handler);
    SandboxResponse handle(const SandboxRequest &request);
    bool hasValidToken(const SandboxRequest &request) const;
    void note(const QString &text) { _note = text; }
    void log(const QString &line) { emit logLine(line); }

    SandboxResponse signIn(const SandboxRequest &request);
    SandboxResponse refresh(const SandboxRequest &request);
    SandboxResponse logOff(const SandboxRequest &request);
    SandboxResponse updateStatus(const SandboxRequest &request, const QString &notificationId);
    // Applies a status as the demo user and publishes the update; false for an
    // unknown notification.
    bool changeStatus(const QString &notificationId, NotificationStatus status);
    // The console's "end" and "accept".
    QString endOrAccept(const QString &command, const QStringList &words);
    SandboxResponse changeSubscriptions(const SandboxRequest &request, MqttUserSubscriptionType type);
    SandboxResponse notifyEndpoint(const SandboxRequest &request);
    SandboxResponse logoutEndpoint(const SandboxRequest &request);
    SandboxResponse soundChangeAnswer(SandboxDemoData::SoundChange change);
    // Tells the program on "api/sounds" that the sound set changed.
    void soundsChanged();
    void publishJson(const QString &topic, const nlohmann::ordered_json &json);

    SandboxOptions _options;
    SandboxSessions _sessions;
    SandboxDemoData _data;
    SandboxConfigurationData _configuration;
    SandboxSettingsData _settings;
    std::vector<Route> _routes;
    std::unique_ptr<SandboxHttpServer> _http;
    std::unique_ptr<SandboxBroker> _broker;
    std::unique_ptr<SandboxMqttPublisher> _publisher;
    QString _lastDeviceId;
    QString _note;
    QString _error;
};
