/*
 * Runs a notification service in the background task and links it to the main instance in both
 * directions. onStart connects the service's streams and status to sendDataToMain before it starts
 * the service. Requests enter through onReceiveData, are parsed at once and, if they came too
 * early, wait on _startCompletion until the start ends or their own limit passes. onDestroy marks
 * the task as ended, releases waiting requests, then stops and disposes the service. The handler
 * can be deleted during a wait, so coroutines that use members afterwards check a QPointer first.
 */
#include "pipeline/background/AndroidForegroundServiceTaskHandler.h"

#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "pipeline/AlarmingNotificationIdProvider.h"
#include "pipeline/NotificationServiceMgr.h"
#include "pipeline/background/AlarmingNotificationServiceMessage.h"
#include "pipeline/background/AndroidServiceCommunicatorHelper.h"
#include "pipeline/background/ApiUpdateServiceMessage.h"
#include "pipeline/background/ConnectionStatusServiceMessage.h"
#include "pipeline/background/NewNotificationServiceMessage.h"
#include "pipeline/background/PublicAnnouncementServiceMessage.h"
#include "pipeline/background/SubscribeForegroundRequest.h"
#include "pipeline/background/UnsubscribeForegroundServiceRequest.h"

#include <QPointer>
#include <QTimer>
#include <variant>

namespace {

const QString unableToParse =
    QStringLiteral("AndroidForegroundServiceTaskHandler >> _processReceivedData >> Unable to parse data");

// One request, read in full before it waits for the service.
using ParsedRequest = std::variant<SubscribeForegroundRequest, UnsubscribeForegroundServiceRequest, std::monostate>;

// Reads the type first, then lets the matching class read its own fields. The monostate stands for
// broadcastState, which needs nothing but its type: {"type": 2} gives monostate, {"type": 0,
// "topics": ["a"]} a subscribe request holding "a".
Outcome<ParsedRequest> parseRequest(const nlohmann::ordered_json &data)
{
    const auto type = ForegroundServiceRequest::readType(data);
    if (!type.ok())
        return Outcome<ParsedRequest>::failure(*type.error());
    switch (type.value()) {
    case ForegroundServiceRequestType::subscribeToTopics: {
        auto request = SubscribeForegroundRequest::fromJson(data);
        if (!request.ok())
            return Outcome<ParsedRequest>::failure(*request.error());
        return Outcome<ParsedRequest>::success(request.value());
    }
    case ForegroundServiceRequestType::unsubscribeFromTopics: {
        auto request = UnsubscribeForegroundServiceRequest::fromJson(data);
        if (!request.ok())
            return Outcome<ParsedRequest>::failure(*request.error());
        return Outcome<ParsedRequest>::success(request.value());
    }
    case ForegroundServiceRequestType::broadcastState:
        break;
    }
    return Outcome<ParsedRequest>::success(std::monostate{});
}

// Passes the shared start result on to one request's waiter. Both pointers are taken by value, so
// the completers stay alive in this coroutine even when the handler is gone.
QCoro::Task<void> completeWhenStarted(std::shared_ptr<Completer<bool>> start, std::shared_ptr<Completer<bool>> waiter)
{
    const bool started = co_await start->future();
    waiter->complete(started);
}

// `owner` keeps the service alive until it is disposed.
QCoro::Task<void> stopThenDispose(std::shared_ptr<NotificationServiceMgr> owner)
{
    NotificationServiceInterface &service = owner->notificationService();
    // Disposed only once the stop has ended: a start still under way would
    // otherwise finish on a disposed core.
    co_await service.stopService();
    service.dispose();
}

} // namespace

// Nothing runs until onStart. The logger is held by reference and must outlive the handler.
AndroidForegroundServiceTaskHandler::AndroidForegroundServiceTaskHandler(Logger &logger,
                                                                         std::chrono::milliseconds startWaitLimit)
    : _logger(logger), _startWaitLimit(startWaitLimit)
{
}

AndroidForegroundServiceTaskHandler::~AndroidForegroundServiceTaskHandler()
{
    // Requests still waiting are dropped, not left to their limit.
    _destroyed = true;
    // QObject clears its QPointers only in its own destructor, so a request resumed right here
    // still sees the handler; _destroyed, set first, tells it that the task has ended.
    if (_startCompletion)
        _startCompletion->complete(false);
}

QCoro::Task<void> AndroidForegroundServiceTaskHandler::onStart()
{
    _logger.log(QStringLiteral("AndroidForegroundServiceTaskHandler >> onStart service"), {}, AppLogLevel::verbose);
    // Streams listened to twice would send every message twice.
    if (_service || _destroyed)
        co_return;

    _serviceOwner = ServiceLocator::tryGet<NotificationServiceMgr>();
    if (!_serviceOwner) {
        _logger.log(QStringLiteral("AndroidForegroundServiceTaskHandler >> onStart >> No notification service"), {},
                    AppLogLevel::error);
        // Lets requests that already wait fail now instead of at their limit.
        if (_startCompletion)
            _startCompletion->complete(false);
        co_return;
    }
    NotificationServiceInterface *service = &_serviceOwner->notificationService();
    // Set before the start is awaited: a request arriving during the start goes straight to the
    // service if none is waiting, and otherwise queues behind those that are.
    _service = service;

    _subscriptions.add(service->onNotification().listen(this, [](const MyNotificationDto &notification) {
        AndroidServiceCommunicatorHelper::sendDataToMain(NewNotificationServiceMessage(notification));
    }));
    _subscriptions.add(
        service->onPublicAnnouncement().listen(this, [](const PublicAnnouncementTopicData &announcement) {
            AndroidServiceCommunicatorHelper::sendDataToMain(PublicAnnouncementServiceMessage(announcement));
        }));
    // This listener is not part of _subscriptions, so its id is kept for onDestroy to remove it.
    _statusListener = service->connectionStateListenable().addListener(this, [this] { _broadcastState(); });
    _subscriptions.add(service->onApiUpdate().listen(this, [](const ApiDataUpdateNotification &update) {
        AndroidServiceCommunicatorHelper::sendDataToMain(ApiUpdateServiceMessage(update));
    }));
    _subscriptions.add(AlarmingNotificationIdProvider::instance().alarmingNotificationStream().listen(
        this, [](const std::optional<QString> &id) {
            AndroidServiceCommunicatorHelper::sendDataToMain(AlarmingNotificationServiceMessage(id));
        }));

    QPointer<AndroidForegroundServiceTaskHandler> self(this);
    // Not NotificationServiceMgr::start: the task holds no custom categories.
    co_await service->startService();
    if (!self)
        co_return;
    // Null when no request has had to wait, so there is nobody to release.
    if (_startCompletion)
        _startCompletion->complete(true);
}

QCoro::Task<void> AndroidForegroundServiceTaskHandler::onReceiveData(nlohmann::ordered_json data)
{
    // The replace handler swaps invalid UTF-8 for a replacement character; the default handler
    // would throw and the request would be lost over a log entry.
    _logger.log(QStringLiteral("AndroidForegroundServiceTaskHandler >> onReceiveData >> {data}"),
                {QString::fromStdString(data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))},
                AppLogLevel::verbose);
    co_await _processReceivedData(std::move(data));
}

QCoro::Task<void> AndroidForegroundServiceTaskHandler::_processReceivedData(nlohmann::ordered_json data)
{
    if (!data.is_object()) {
        // The JSON type name is logged, so a list sent in place of a map shows as "array".
        _logger.log(QStringLiteral("AndroidForegroundServiceTaskHandler >> _processReceivedData >> Invalid data "
                                   "type: {dataType}"),
                    {QString::fromLatin1(data.type_name())}, AppLogLevel::error);
        co_return;
    }
    // Parsed before any waiting, so a malformed request is reported at once and not after the
    // start.
    const Outcome<ParsedRequest> request = parseRequest(data);
    if (!request.ok()) {
        _logUnableToParse(*request.error());
        co_return;
    }

    // Requests that came before the service, and those behind them, wait for
    // the start to end, so they reach the client in the order sent.
    if (!_service || (_startCompletion && !_startCompletion->isCompleted())) {
        QPointer<AndroidForegroundServiceTaskHandler> self(this);
        const bool started = co_await _waitForStart();
        if (!self)
            co_return;
        if (!started || !_service) {
            // Dividing by 1000.0 keeps fractions: the default 120000 ms reads as 120, and 1500 ms
            // as 1.5.
            _logUnableToParse(_destroyed ? QStringLiteral("the task ended before its service started")
                                         : QStringLiteral("the service did not start within %1 seconds")
                                               .arg(_startWaitLimit.count() / 1000.0));
            co_return;
        }
    }
    // onDestroy leaves _service set, so a request arriving after it skips the wait above and has
    // to be stopped here, before it reaches a service that is being taken down.
    if (_destroyed) {
        _logUnableToParse(QStringLiteral("the task has ended"));
        co_return;
    }

    // get_if gives null for an alternative that is not held, so exactly one branch runs; monostate
    // falls through to the status broadcast.
    if (const auto *subscribe = std::get_if<SubscribeForegroundRequest>(&request.value()))
        _service->subscribeToTopics(subscribe->topics);
    else if (const auto *unsubscribe = std::get_if<UnsubscribeForegroundServiceRequest>(&request.value()))
        _service->unsubscribeFromTopics(unsubscribe->topics);
    else
        _broadcastState();
}

// Waiting requests share _startCompletion, but each has its own waiter, so one that runs out of
// time leaves the others waiting. With the default limit, a request arriving at second 0 gives up
// at 120 and one arriving at second 100 at 220.
QCoro::Task<bool> AndroidForegroundServiceTaskHandler::_waitForStart()
{
    _logger.log(QStringLiteral("AndroidForegroundServiceTaskHandler >> _processReceivedData >> Service not started "
                               "yet. Waiting..."),
                {}, AppLogLevel::verbose);
    // No start follows the end of the task, so a completion made now would never be completed.
    if (_destroyed)
        co_return false;
    // Made once and never reset: after the start it stays completed, which lets later requests
    // pass without waiting.
    if (!_startCompletion)
        _startCompletion = std::make_shared<Completer<bool>>();
    // Each request waits out its own limit from the moment it came.
    const auto waiter = std::make_shared<Completer<bool>>();
    // The timer shares ownership of the waiter and does not use the handler, so it may fire after
    // the handler is deleted.
    QTimer::singleShot(_startWaitLimit, [waiter] { waiter->complete(false); });
    // Not awaited: it goes on by itself, so the wait below can also end through the timer.
    completeWhenStarted(_startCompletion, waiter);
    QPointer<AndroidForegroundServiceTaskHandler> self(this);
    const bool started = co_await waiter->future();
    if (self && started)
        _logger.log(QStringLiteral("AndroidForegroundServiceTaskHandler >> _processReceivedData >> Service started, "
                                   "proceeding..."),
                    {}, AppLogLevel::verbose);
    co_return started;
}

void AndroidForegroundServiceTaskHandler::onNotificationButtonPressed(const QString &buttonId)
{
    _logger.log(QStringLiteral("AndroidForegroundServiceTaskHandler >> onNotificationButtonPressed >> ") + buttonId,
                {}, AppLogLevel::verbose);
}

// The order matters: mark the end, release waiting requests, detach the status listener, begin the
// stop, drop the streams, then wait for the stop. A second call only logs.
QCoro::Task<void> AndroidForegroundServiceTaskHandler::onDestroy()
{
    _logger.log(QStringLiteral("AndroidForegroundServiceTaskHandler >> onDestroy service"), {}, AppLogLevel::verbose);
    if (_destroyed)
        co_return;
    _destroyed = true;
    // Requests still waiting are dropped now, not after their limit.
    if (_startCompletion)
        _startCompletion->complete(false);
    if (!_service) {
        _subscriptions.dispose();
        co_return;
    }
    // Removed before the stop, so status changes caused by stopping are not sent to the main
    // instance.
    _service->connectionStateListenable().removeListener(_statusListener);
    // QCoro tasks start eagerly, so the stop has begun before the streams are dropped. The
    // coroutine holds its own owner pointer and can finish without the handler.
    auto stopped = stopThenDispose(_serviceOwner);
    _subscriptions.dispose();
    // No member is used after this wait, so no QPointer check is needed.
    co_await std::move(stopped);
}

// Also used for well-formed requests that are dropped; the given text tells the actual cause.
void AndroidForegroundServiceTaskHandler::_logUnableToParse(const QString &error)
{
    _logger.logError(error, unableToParse, {}, std::nullopt);
}

// Reads the status at the moment of sending, both on a change and when a request asks for it.
void AndroidForegroundServiceTaskHandler::_broadcastState()
{
    if (_service)
        AndroidServiceCommunicatorHelper::sendDataToMain(
            ConnectionStatusServiceMessage(_service->connectionStateListenable().value()));
}
