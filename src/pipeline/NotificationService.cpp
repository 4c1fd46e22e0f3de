#include "pipeline/NotificationService.h"

#include "api/ApiMgr.h"
#include "api/mqtt/NotificationMqttClient.h"
#include "app/AuthenticationMgr.h"
#include "core/DeviceInfoMgr.h"
#include "core/LocalizationInitializer.h"
#include "repositories/UserNotificationsRepo.h"

#include <QTimer>
#include <utility>

NotificationService::NotificationService() = default;

NotificationService::~NotificationService()
{
    _clientSubscriptions.dispose();
    _retireClient();
}

QCoro::Task<void> NotificationService::startService()
{
    if (_started)
        co_return;
    _started = true;
    const auto completion = std::make_shared<Completer<bool>>();
    _startCompletion = completion;

    _clientSubscriptions.clear();
    _retireClient();
    _client = ApiMgr::instance().getNewMqttClient(DeviceInfoMgr::instance().deviceId(),
                                                  AuthenticationMgr::instance().currentUser().uniqueName);
    _clientSubscriptions.add(
        _client->onForcedLogout().listen(this, [this](const QString &payload) { _onForcedLogout(payload); }));
    _clientSubscriptions.add(_client->onNotification().listen(
        this, [this](const MyNotificationDto &notification) { _notifications.add(notification); }));

    // The client keeps connecting for the whole session; the start goes on
    // after a second whether or not the broker is there yet.
    const auto clientStarted = std::make_shared<Completer<bool>>();
    QTimer::singleShot(clientStartLimitMs, [clientStarted] { clientStarted->complete(false); });
    _startClient(clientStarted);
    co_await clientStarted->future();

    // Held for the whole session, so the list is loaded and kept current
    // whether or not a screen shows it.
    if (!_userNotificationsRepo)
        _userNotificationsRepo = UserNotificationsRepo::acquire();

    _startCompletion.reset();
    completion->complete(true);
}

QCoro::Task<void> NotificationService::_startClient(std::shared_ptr<Completer<bool>> started)
{
    co_await _client->start();
    started->complete(true);
}

void NotificationService::_retireClient()
{
    // Deleted from the event loop: its own coroutines may still be on their
    // way out of a stop.
    if (NotificationMqttClient *old = _client.release()) {
        old->dispose();
        old->deleteLater();
    }
}

QCoro::Task<void> NotificationService::stopService()
{
    if (const auto starting = _startCompletion)
        co_await starting->future();
    if (!_started)
        co_return;
    _started = false;
    _clientSubscriptions.clear();
    // Kept, stopped, until the next start replaces it.
    if (_client)
        _client->dispose();
    if (const auto repo = std::exchange(_userNotificationsRepo, nullptr))
        repo->release();
}

void NotificationService::_onForcedLogout(const QString &payload)
{
    const QString &deviceId = DeviceInfoMgr::instance().deviceId();
    if (payload.isEmpty() || payload != deviceId)
        return;
    AuthenticationMgr::instance().logout(LocalizationInitializer::instance().appStrings().loggedOutBySystem(), true);
}
