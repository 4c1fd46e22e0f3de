/*
 * Runs one MQTT client per session and forwards its messages into stream controllers that belong
 * to the service, so listeners stay attached when the client is replaced. startService() retires
 * the previous client, wires a new one, then starts it and waits a limited time. stopService()
 * cuts the wiring but leaves the stopped client in place, and dispose() ends everything for good.
 * Topic requests go straight to whichever client is held, so they depend on a start having
 * happened.
 */
#include "pipeline/CoreNotificationService.h"

#include "api/ApiMgr.h"
#include "api/mqtt/NotificationMqttClient.h"
#include "app/session/AuthenticationMgr.h"
#include "core/Logger.h"
#include "pipeline/NotificationPipelineConnectionStatusMgr.h"
#include "pipeline/PublicAnnouncementSubscriptionMgr.h"
#include "platform/DeviceInfoMgr.h"

#include <QTimer>

CoreNotificationService::CoreNotificationService() = default;

CoreNotificationService::~CoreNotificationService()
{
    dispose();
}

QCoro::Task<void> CoreNotificationService::startService()
{
    // A second call while the first is still waiting for the client returns at once, without
    // sharing that wait.
    if (_started || _disposed)
        co_return;
    _started = true;

    // Cut before the old client is disposed, so nothing it emits on its way out reaches the
    // lasting streams.
    _clientSubscriptions.clear();
    _retireClient();
    _client = ApiMgr::instance().getNewMqttClient(DeviceInfoMgr::instance().deviceId(),
                                                  AuthenticationMgr::instance().currentUser().uniqueName);
    _clientSubscriptions.add(_client->onNotification().listen(
        this, [this](const MyNotificationDto &notification) { _notifications.add(notification); }));
    _clientSubscriptions.add(_client->onPublicAnnouncement().listen(
        this, [this](const PublicAnnouncementTopicData &announcement) { _publicAnnouncements.add(announcement); }));
    _clientSubscriptions.add(
        _client->onForcedLogout().listen(this, [this](const QString &payload) { _forcedLogouts.add(payload); }));
    _clientSubscriptions.add(_client->onApiUpdate().listen(
        this, [this](const ApiDataUpdateNotification &update) { _apiUpdates.add(update); }));

    _connectionStatusMgr = std::make_unique<NotificationPipelineConnectionStatusMgr>(_client->onServiceConnectionUpdate());
    _clientSubscriptions.add(_connectionStatusMgr->onGenerateDisconnectAlarm().listen(
        this, [this](const std::monostate &) { _disconnectAlarms.add({}); }));
    NotificationPipelineConnectionStatusMgr *statusMgr = _connectionStatusMgr.get();
    // The raw pointer is valid while the manager lives; stopService() removes this listener before
    // it disposes the manager.
    _statusListener = statusMgr->status.addListener(this, [this, statusMgr] {
        connectionStatus.setValue(statusMgr->status.value());
    });

    // Made once _client is set, because subscribeToTopics() drops topics while it is null.
    _publicAnnouncementSubscriptionMgr = std::make_unique<PublicAnnouncementSubscriptionMgr>(*this);

    // The client keeps connecting for the whole session; the start goes on
    // after a second whether or not the broker is there yet.
    const auto clientStarted = std::make_shared<Completer<bool>>();
    QTimer::singleShot(clientStartLimitMs, [clientStarted] { clientStarted->complete(false); });
    // The task is not awaited: it runs on by itself, and the shared completer stays alive for
    // whichever of timer and client finishes last.
    _startClient(_client.get(), clientStarted);
    co_await clientStarted->future();
}

// Static, with a QPointer: the coroutine may outlast both the service and the client, so it holds
// no reference to the service.
QCoro::Task<void> CoreNotificationService::_startClient(QPointer<NotificationMqttClient> client,
                                                        std::shared_ptr<Completer<bool>> started)
{
    if (client)
        co_await client->start();
    started->complete(true);
}

void CoreNotificationService::_retireClient()
{
    // Deleted from the event loop: its own coroutines may still be on their
    // way out of a stop.
    if (NotificationMqttClient *old = _client.release()) {
        old->dispose();
        old->deleteLater();
    }
}

QCoro::Task<void> CoreNotificationService::stopService()
{
    if (!_started)
        co_return;
    _started = false;
    _clientSubscriptions.clear();
    // Kept, stopped, until the next start replaces it: unsubscribe requests
    // made during the stop only update its topic list.
    if (_client)
        _client->dispose();
    // Moving the manager into a local makes connectionStatusMgr() return null before the disposal
    // begins; the object dies at the end of the block.
    if (auto statusMgr = std::move(_connectionStatusMgr)) {
        statusMgr->status.removeListener(_statusListener);
        statusMgr->dispose();
    }
    if (auto announcements = std::move(_publicAnnouncementSubscriptionMgr))
        announcements->dispose();
    // Nothing above awaits, so the stop is complete when the caller receives the task; this
    // statement is what makes the function a coroutine.
    co_return;
}

void CoreNotificationService::subscribeToTopics(const QStringList &topics)
{
    if (!_client) {
        Logger::instance().log(QStringLiteral("NotificationService >> subscribeToTopics >> Notification client is "
                                              "null. Make sure the service is started. {topics}"),
                               {topics.join(QStringLiteral(", "))}, AppLogLevel::error);
        return;
    }
    _client->subscribe(topics);
}

void CoreNotificationService::unsubscribeFromTopics(const QStringList &topics)
{
    if (!_client) {
        Logger::instance().log(QStringLiteral("NotificationService >> unsubscribeFromTopics >> Notification client "
                                              "is null. Make sure the service is started."),
                               {}, AppLogLevel::error);
        return;
    }
    _client->unsubscribe(topics);
}

// Sources go first and the streams they feed are closed last. Setting _disposed makes the
// destructor's call a no-op after an explicit one and keeps startService() from starting again.
void CoreNotificationService::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    _started = false;
    _clientSubscriptions.dispose();
    if (auto statusMgr = std::move(_connectionStatusMgr))
        statusMgr->dispose();
    if (auto announcements = std::move(_publicAnnouncementSubscriptionMgr))
        announcements->dispose();
    _retireClient();
    _notifications.close();
    _publicAnnouncements.close();
    _apiUpdates.close();
    _disconnectAlarms.close();
    _forcedLogouts.close();
    connectionStatus.dispose();
}
