/*
 * Loads one notification's details into detailsState and reloads them on matching updates from the
 * shared stream, on that stream's reconnects and when a single-shot retry timer fires. All of
 * these, like refresh, go through _getNotificationDetails, the one place that sets the state and
 * the retry delay. The constructor adds the id's topic to the shared stream and disposeRepo takes
 * it out again, so the two must stay paired.
 */
#include "repositories/SpecificNotificationActionOptionsRepo.h"

#include "api/ApiMgr.h"
#include "core/LocalizationInitializer.h"
#include "pipeline/ApiUpdateSubscriber.h"
#include "pipeline/NotificationIdHelper.h"
#include "repositories/SpecificNotificationUpdateStreamRepo.h"

#include <algorithm>

namespace {

using State = DataState<NotificationDetailsDto>;

const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}

} // namespace

std::shared_ptr<SpecificNotificationActionOptionsRepo> SpecificNotificationActionOptionsRepo::acquire(
    const QString &notificationId)
{
    return acquireShared<SpecificNotificationActionOptionsRepo>(
        [notificationId] { return std::make_shared<SpecificNotificationActionOptionsRepo>(InternalTag{}, notificationId); },
        notificationId);
}

// Follows no topics of its own: the update stream repository's subscriber
// carries the notification's topic and its reconnects.
SpecificNotificationActionOptionsRepo::SpecificNotificationActionOptionsRepo(InternalTag, QString notificationId)
    : _notificationId(std::move(notificationId)),
      _locationLevel(NotificationIdHelper::getLocationLevel(_notificationId)),
      _updateStream(SpecificNotificationUpdateStreamRepo::acquire())
{
    if (ApiUpdateSubscriber *subscriber = _updateStream->apiUpdateSubscriber()) {
        subscriptions.add(subscriber->onReconnect().listen(
            this, [this](const SystemConnectionStatusData &) { _getNotificationDetails(); }));
    }
    subscriptions.add(_updateStream->onNotificationUpdate().listen(
        this, [this](const MyNotificationUpdateDto &update) { _onNotificationUpdate(update); }));
    // Comes after the listener above, so an update that arrives as soon as the topic is followed
    // is heard.
    _updateStream->addLocations({_notificationId});
    _retry.setSingleShot(true);
    connect(&_retry, &QTimer::timeout, this, [this] { _getNotificationDetails(); });
    start({.load = [this] { _getNotificationDetails(); }});
}

SpecificNotificationActionOptionsRepo::~SpecificNotificationActionOptionsRepo() = default;

void SpecificNotificationActionOptionsRepo::disposeRepo()
{
    // The timer stops first so that no retry fires during teardown. The topic is removed before
    // the release because removeLocations does nothing once the stream repository is disposed.
    _retry.stop();
    _updateStream->removeLocations({_notificationId});
    detailsState.dispose();
    _updateStream->release();
}

bool SpecificNotificationActionOptionsRepo::changesActions(HistoryNotificationStatus status)
{
    // Works by exclusion: a status not named here, including one added to the enum later, causes a
    // reload.
    return status != HistoryNotificationStatus::viewed && status != HistoryNotificationStatus::delivered
           && status != HistoryNotificationStatus::sending;
}

void SpecificNotificationActionOptionsRepo::_onNotificationUpdate(const MyNotificationUpdateDto &update)
{
    // The stream also carries updates for ids that other holders added, so the id has to match.
    if (isDisposed() || QString::fromStdString(update.id) != _notificationId || !changesActions(update.status))
        return;
    _getNotificationDetails();
}

QCoro::Task<NetworkResponse<void>> SpecificNotificationActionOptionsRepo::refresh()
{
    return _getNotificationDetails();
}

QCoro::Task<NetworkResponse<void>> SpecificNotificationActionOptionsRepo::_getNotificationDetails()
{
    if (isDisposed())
        co_return NetworkResponse<void>(false, 0);
    // Decided before any request and without starting the retry timer, since the level is fixed
    // for this instance and asking again could not help.
    if (_locationLevel == NotificationLocationLevel::all) {
        const QString reason = strings().viewStatusForSpecificLocation();
        detailsState.setValue(State::withError(reason, allLevelsStatusCode));
        co_return NetworkResponse<void>(false, allLevelsStatusCode, reason);
    }
    detailsState.setValue(State({.isLoading = true, .data = detailsState.value().data()}));
    auto fetching = fetchLatest(
        [id = _notificationId] { return ApiMgr::instance().notificationServiceApiClient.getNotificationDetails(id); });
    const Fetched<NotificationDetailsDto> fetched = co_await std::move(fetching);
    NetworkResponse<void> result = loadResultOf(fetched.response);
    // An answer that is no longer current leaves state, timer and delay alone, though the caller
    // still gets its result.
    if (!fetched.current)
        co_return result;
    if (result.success) {
        _retry.stop();
        _retryDelayMs = 0;
        detailsState.setValue(State::withData(*fetched.response.body()));
    } else {
        // Doubles the last delay within the limits: 0 gives 2000, then 4000, 8000 and 16000, and
        // 32000 is cut to 30000, where it stays until a success sets it back to 0.
        _retryDelayMs = std::clamp(_retryDelayMs * 2, firstRetryDelayMs, lastRetryDelayMs);
        _retry.start(_retryDelayMs);
        // A fixed text: the screen says the service failed, with the code.
        detailsState.setValue(
            State::withError(strings().notificationServiceCommunicationFailed(), fetched.response.statusCode()));
    }
    co_return result;
}
