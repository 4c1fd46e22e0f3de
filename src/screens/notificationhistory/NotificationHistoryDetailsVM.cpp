/*
 * Keeps the update history of one notification loaded and live. The start, made by the id
 * constructor or by QML completion, acquires the update stream, follows the matching ids and
 * requests the history. Loaded and streamed updates both go into viewMgr, and its displayedList
 * fills the rows that QML reads. The id has to be set before the start, and disposal ends the
 * stream and turns later answers away.
 */
#include "screens/notificationhistory/NotificationHistoryDetailsVM.h"

#include "api/ApiMgr.h"
#include "core/LocalizationHelper.h"
#include "core/LocalizationInitializer.h"
#include "pipeline/ApiUpdateSubscriber.h"
#include "pipeline/NotificationIdHelper.h"
#include "repositories/SpecificNotificationUpdateStreamRepo.h"

#include <QPointer>
#include <algorithm>

namespace {

const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}

// Neither of these two values is offered as a filter, nor can it become the highest level picked
// after a load.
bool isSpecificLevel(NotificationLocationLevel level)
{
    return level != NotificationLocationLevel::all && level != NotificationLocationLevel::swaggerGeneratedUnknown;
}

} // namespace

NotificationHistoryDetailsVM::NotificationHistoryDetailsVM(QObject *parent) : QObject(parent)
{
    availableLevels.notifier().addListener(this, [this] { emit availableLevelsChanged(); });
    viewMgr.displayedList.notifier().addListener(this, [this] {
        const auto &state = viewMgr.displayedList.state();
        // A state without data empties the rows. They are replaced before the signal, so a handler
        // that reads them finds rows matching the new state.
        _items.setItems(state.data().value_or(QList<StatusUpdateItemModel>()));
        emit listStateChanged();
    });
}

// Starts at once, without waiting for componentComplete; should that be called as well, _start
// returns at its flag.
NotificationHistoryDetailsVM::NotificationHistoryDetailsVM(QString notificationId, QObject *parent)
    : NotificationHistoryDetailsVM(parent)
{
    _notificationId = std::move(notificationId);
    _start();
}

NotificationHistoryDetailsVM::~NotificationHistoryDetailsVM()
{
    dispose();
}

// The id is fixed once started, because the followed ids and the pure id are derived from it only
// in _start.
void NotificationHistoryDetailsVM::setNotificationId(const QString &id)
{
    if (_started || id == _notificationId)
        return;
    _notificationId = id;
    emit notificationIdChanged();
}

// QML calls this after the initial properties are assigned, so notificationId is in place by then.
void NotificationHistoryDetailsVM::componentComplete()
{
    _start();
}

void NotificationHistoryDetailsVM::_start()
{
    if (_started || _disposed)
        return;
    // Has to be set before load() below, which returns at once while it is false.
    _started = true;
    _updateStream = SpecificNotificationUpdateStreamRepo::acquire();
    _pureNotificationId = NotificationIdHelper::getPureNotificationId(_notificationId);
    // Listening begins before the ids are added and the history is requested, so an update
    // arriving during the request still reaches _onUpdate.
    subscriptions.add(_updateStream->onNotificationUpdate().listen(
        this, [this](const MyNotificationUpdateDto &update) { _onUpdate(update); }));
    // There may be no subscriber. With one, each reconnect requests the history again, which can
    // bring in what was sent while the connection was down.
    if (ApiUpdateSubscriber *subscriber = _updateStream->apiUpdateSubscriber()) {
        subscriptions.add(
            subscriber->onReconnect().listen(this, [this](const SystemConnectionStatusData &) { load(); }));
    }
    const NotificationLocationLevel level = NotificationIdHelper::getLocationLevel(_notificationId);
    // An id without a specific level follows all its possible ids and leaves the filter alone; an
    // id with one follows just itself and filters to that level.
    if (level == NotificationLocationLevel::all) {
        _followedIds = NotificationIdHelper::getAllPossibleIds(_notificationId);
    } else {
        _followedIds = {_notificationId};
        viewMgr.setLocationLevel(level);
    }
    _updateStream->addLocations(_followedIds);
    load();
}

QVariantList NotificationHistoryDetailsVM::availableLevelsValue() const
{
    QList<NotificationLocationLevel> levels = availableLevels.values().values();
    // The set has no order of its own, so the levels are sorted by enum number, highest first.
    std::sort(levels.begin(), levels.end(), [](auto a, auto b) { return int(a) > int(b); });
    QVariantList out;
    for (NotificationLocationLevel level : levels) {
        out.append(QVariantMap{{QStringLiteral("level"), int(level)},
                               {QStringLiteral("label"), LocalizationHelper::getLocationLevelLabel(strings(), level)}});
    }
    return out;
}

void NotificationHistoryDetailsVM::onSegmentChanged(int value)
{
    // The number comes from QML, so it is checked before the cast; anything but the two view types
    // changes nothing.
    if (value != int(HistoryViewType::summary) && value != int(HistoryViewType::full))
        return;
    viewType.setValue(HistoryViewType(value));
    viewMgr.switchToViewType(viewType.value());
}

void NotificationHistoryDetailsVM::onLocationLevelChanged(int value)
{
    // Accepts 0 up to count - 1, which keeps the cast below within the enum.
    if (value < 0 || value >= int(WireEnum<NotificationLocationLevel>::count))
        return;
    const auto level = NotificationLocationLevel(value);
    selectedLevel.setValue(level);
    viewMgr.setLocationLevel(level);
}

QCoro::Task<void> NotificationHistoryDetailsVM::_refresh()
{
    if (_disposed)
        co_return;
    // Only a refresh shows the loading state. load() does not set it, so a reconnect keeps the
    // present list until the answer comes.
    viewMgr.setLoading();
    co_await load();
}

QCoro::Task<void> NotificationHistoryDetailsVM::load()
{
    if (_disposed || !_started)
        co_return;
    // The object can be destroyed while the coroutine is suspended, so this pointer has to be
    // tested before any member is read again.
    QPointer<NotificationHistoryDetailsVM> self(this);
    const QString id = _notificationId;
    // If load 1 is still waiting when load 2 starts, _loads becomes 2, and the answer to load 1 is
    // dropped because 1 != 2.
    const int loadNumber = ++_loads;
    const auto response = co_await ApiMgr::instance().historyApiClient.getNotificationUpdateHistory(id);
    // The sheet may have closed meanwhile, or a later load (a refresh, the
    // service coming back) taken over: only the latest answer shows.
    if (!self || _disposed || loadNumber != _loads)
        co_return;
    const int status = response.statusCode();
    // A success status without a readable body is shown as an error too.
    if (status < 200 || status > 299 || !response.body()) {
        viewMgr.setError(strings().unableToLoadNotificationHistory(), status);
        co_return;
    }
    const NotificationHistoryDto &history = *response.body();
    QSet<NotificationLocationLevel> levels;
    for (const HistoryUpdateStatusDto &entry : history.updates) {
        if (isSpecificLevel(entry.locationLevel))
            levels.insert(entry.locationLevel);
    }
    // When no entry has a specific level, the selection and the offered levels stay as they were.
    // Otherwise the highest level found is selected, on a reload as well.
    if (!levels.isEmpty()) {
        const NotificationLocationLevel highest =
            *std::max_element(levels.begin(), levels.end(), [](auto a, auto b) { return int(a) < int(b); });
        selectedLevel.setValue(highest);
        viewMgr.setLocationLevel(highest);
        availableLevels.set(levels);
    }
    viewMgr.setUpdates(history.updates);
}

bool NotificationHistoryDetailsVM::_isOwnUpdate(const QString &id) const
{
    // A bare prefix would let "12" take the updates of "123".
    return id == _pureNotificationId || id.startsWith(_pureNotificationId + QLatin1Char('_'));
}

void NotificationHistoryDetailsVM::_onUpdate(const MyNotificationUpdateDto &update)
{
    if (_disposed)
        return;
    const QString id = QString::fromStdString(update.id);
    if (!_isOwnUpdate(id))
        return;
    const NotificationLocationLevel level = NotificationIdHelper::getLocationLevel(id);
    // An update at level `all` adds no filter choice but is still handed to viewMgr.
    if (level != NotificationLocationLevel::all)
        availableLevels.add(level);
    viewMgr.addUpdate(update, level);
}

void NotificationHistoryDetailsVM::dispose()
{
    if (_disposed)
        return;
    // Set first, so a second call, such as the destructor's after an explicit one, does nothing,
    // and a load still waiting stops when it resumes.
    _disposed = true;
    viewMgr.dispose();
    viewType.dispose();
    selectedLevel.dispose();
    availableLevels.dispose();
    // Qualified because a plain dispose() would re-enter this override and return at the flag,
    // leaving the subscriptions in place.
    SubscriptionDisposables::dispose();
    // Null if the view model never started. The ids are removed while the stream is still held,
    // before it is released.
    if (_updateStream) {
        _updateStream->removeLocations(_followedIds);
        _updateStream->release();
        _updateStream.reset();
    }
}
