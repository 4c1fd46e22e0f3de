#include "repositories/MultipleLocationNotificationsRepo.h"

#include "api/ApiMgr.h"
#include "api/MqttTopicHelper.h"
#include "core/Logger.h"
#include "pipeline/ApiUpdateSubscriber.h"
#include "repositories/MessageIdHelper.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

using State = DataState<MultiLocationNotificationData>;

const QString component = QStringLiteral("MultipleLocationNotificationsRepo");

NotificationServiceApiClient &client()
{
    return ApiMgr::instance().notificationServiceApiClient;
}

// Where a notification is listed: its current location, else its location.
QString listedAt(const NotificationListItemDto &item)
{
    return QString::fromStdString(item.currentLocId.value_or(item.locId));
}

} // namespace

std::shared_ptr<MultipleLocationNotificationsRepo> MultipleLocationNotificationsRepo::acquire()
{
    return acquireShared<MultipleLocationNotificationsRepo>(
        [] { return std::make_shared<MultipleLocationNotificationsRepo>(InternalTag{}); });
}

MultipleLocationNotificationsRepo::MultipleLocationNotificationsRepo(InternalTag)
    : RepoBase({SystemServiceType::notificationservice})
{
    subscriptions.add(_locationUpdates.onNotificationUpdate().listen(
        this, [this](const MyNotificationUpdateDto &update) { handleNotificationUpdate(update); }));
    // Topics and loads come with the locations screens add.
    start({.onUpdate = [this](const ApiDataUpdateNotification &message) { handleNewNotificationMessage(message); },
           // Messages may have been lost during the outage.
           .onReconnect = [this] { _loadLocationNotifications(); }});
}

MultipleLocationNotificationsRepo::~MultipleLocationNotificationsRepo() = default;

void MultipleLocationNotificationsRepo::disposeRepo()
{
    notificationsState.dispose();
    _locationUpdates.dispose();
    // Published copies keep the last maps.
    _held = MultiLocationNotificationData();
    _referenceCounts.clear();
    _loads.clear();
}

std::optional<QString> MultipleLocationNotificationsRepo::newNotificationTopic(const QString &locationId)
{
    return MqttTopicHelper::toTopic({QStringLiteral("api"), QStringLiteral("locations"), locationId,
                                     QStringLiteral("notification"), QStringLiteral("new")});
}

int MultipleLocationNotificationsRepo::referenceCountOf(const QString &locationId) const
{
    return _referenceCounts.value(locationId);
}

void MultipleLocationNotificationsRepo::addLocations(const QStringList &locationIds)
{
    if (isDisposed())
        return;
    QStringList added;
    QStringList topics;
    for (const QString &candidate : locationIds) {
        const std::optional<QString> id = MessageIdHelper::usableId(candidate, component, QStringLiteral("addLocations"));
        if (!id)
            continue;
        const std::optional<QString> topic = newNotificationTopic(*id);
        if (!topic)
            continue;
        if (_referenceCounts[*id]++ == 0) {
            added.append(*id);
            topics.append(*topic);
            // Unpublished: its load publishes it.
            _held.editInstance().insert(*id, {});
            _loads.follow(*id);
        }
    }
    if (added.isEmpty())
        return;
    _locationUpdates.addLocations(QSet<QString>(added.begin(), added.end()));
    apiUpdateSubscriber()->addSubscriptions(topics);
    _loadLocationNotifications(added);
}

void MultipleLocationNotificationsRepo::removeLocations(const QStringList &locationIds)
{
    if (isDisposed())
        return;
    QStringList removed;
    QStringList topics;
    for (const QString &id : locationIds) {
        const auto count = _referenceCounts.find(id);
        if (count == _referenceCounts.end()) {
            Logger::instance().log(QStringLiteral("{component} >> Removed a location that is not counted ({length} characters)"),
                                   {component, QString::number(id.size())}, AppLogLevel::error);
            continue;
        }
        if (--*count > 0)
            continue;
        _referenceCounts.erase(count);
        // Nothing is published: the screen that showed it has closed.
        _held.editInstance().remove(id);
        _loads.unfollow(id);
        removed.append(id);
        if (const std::optional<QString> topic = newNotificationTopic(id))
            topics.append(*topic);
    }
    if (removed.isEmpty())
        return;
    _locationUpdates.removeLocations(QSet<QString>(removed.begin(), removed.end()));
    apiUpdateSubscriber()->removeSubscriptions(topics);
}

QCoro::Task<bool> MultipleLocationNotificationsRepo::refresh()
{
    return _loadLocationNotifications();
}

QCoro::Task<bool> MultipleLocationNotificationsRepo::_loadLocationNotifications(QStringList locationIds)
{
    if (isDisposed())
        co_return false;
    if (locationIds.isEmpty())
        locationIds = _held.instance().keys();
    // Nothing counted: nothing to ask for and nothing to show.
    if (locationIds.isEmpty())
        co_return false;
    const quint64 load = _loads.start(locationIds);
    QPointer<MultipleLocationNotificationsRepo> self(this);
    auto asking = client().getNotificationsForLocations(locationIds);
    const RestResponse<NotificationsForLocationsResponseDto> answer = co_await asking;
    if (!self || isDisposed())
        co_return false;
    const auto mayChange = [&](const QString &id) { return _loads.mayChange(id, load); };
    const bool ok = answer.isSuccessful() && answer.body();
    if (std::none_of(locationIds.begin(), locationIds.end(), mayChange))
        co_return ok;
    if (!ok) {
        // A 2xx without a body too: an error, never endless progress.
        notificationsState.setValue(State::withError(errorOf(answer), answer.statusCode()));
        co_return false;
    }
    _loads.answered(locationIds, load);
    patchOwned(notificationsState, _held, [&](NotificationsByLocation &byLocation) {
        for (const QString &id : locationIds) {
            if (SubscribedLocationData::NotificationMap *map = mayChange(id) ? byLocation.edit(id) : nullptr)
                *map = {};
        }
        for (const auto &[locationKey, list] : answer.body()->locationIdToNotifications.items()) {
            const QString locationId = QString::fromStdString(locationKey);
            // Only counted locations: an answer naming others adds nothing.
            SubscribedLocationData::NotificationMap *map = mayChange(locationId) ? byLocation.edit(locationId) : nullptr;
            if (!map)
                continue;
            if (!list.is_array()) {
                Logger::instance().log(QStringLiteral("{component} >> Skipped a location list that is not an array"),
                                       {component}, AppLogLevel::error);
                continue;
            }
            for (const nlohmann::ordered_json &object : list) {
                WireResult<NotificationListItemDto> item = NotificationListItemDto::fromJson(object);
                if (!item.ok()) {
                    Logger::instance().log(QStringLiteral("{component} >> Skipped an unreadable notification: {error}"),
                                           {component, QString::fromStdString(item.error().describe())},
                                           AppLogLevel::error);
                    continue;
                }
                const QString itemId = QString::fromStdString(item.value().id);
                map->insert(itemId, std::move(item).value());
            }
        }
        return std::optional<MultiLocationChange>(MultiLocationChange{
            locationIds.size() == 1 ? std::optional<QString>(locationIds.front()) : std::nullopt});
    });
    co_return true;
}

void MultipleLocationNotificationsRepo::handleNewNotificationMessage(const ApiDataUpdateNotification &message)
{
    if (isDisposed())
        return;
    const std::optional<QString> locationId = MqttTopicHelper::extractNewNotificationLocationData(message.topic);
    if (!locationId) {
        Logger::instance().log(QStringLiteral("Invalid new notification for location topic received: {topic}"),
                               {message.topic}, AppLogLevel::error);
        return;
    }
    if (!message.payload) {
        Logger::instance().log(QStringLiteral("Invalid new notification payload received: {topic}"), {message.topic},
                               AppLogLevel::error);
        return;
    }
    const std::optional<QString> notificationId = MessageIdHelper::usableId(*message.payload, component, message.topic);
    if (!notificationId)
        return;
    _onNewNotificationUpdate(*notificationId);
}

// The entry says where it is listed, not the topic it came on.
QCoro::Task<void> MultipleLocationNotificationsRepo::_onNewNotificationUpdate(QString notificationId)
{
    // A load started after the fetch knows at least as much as the fetch.
    const quint64 loadsBefore = _loads.newest();
    QPointer<MultipleLocationNotificationsRepo> self(this);
    auto fetching = client().getNotificationListItem(notificationId);
    const RestResponse<NotificationListItemDto> answer = co_await fetching;
    if (!self || isDisposed() || !answer.isSuccessful() || !answer.body())
        co_return;
    const QString at = listedAt(*answer.body());
    if (!_loads.mayChange(at, loadsBefore))
        co_return;
    patchOwned(notificationsState, _held, [&](NotificationsByLocation &byLocation) -> std::optional<MultiLocationChange> {
        SubscribedLocationData::NotificationMap *map = byLocation.edit(at);
        if (!map)
            return std::nullopt;
        map->insert(QString::fromStdString(answer.body()->id), *answer.body());
        return MultiLocationChange{at};
    });
}

void MultipleLocationNotificationsRepo::handleNotificationUpdate(const MyNotificationUpdateDto &update)
{
    if (isDisposed())
        return;
    const QString id = QString::fromStdString(update.id);
    switch (update.status) {
    case HistoryNotificationStatus::accepted:
        _updateNotificationStateAndBroadcast(id, NotificationActiveState::accepted);
        return;
    case HistoryNotificationStatus::ended:
    case HistoryNotificationStatus::completed:
    case HistoryNotificationStatus::expired:
        _removeNotificationAndBroadcast(id);
        return;
    case HistoryNotificationStatus::reset:
        _updateNotificationStateAndBroadcast(id, NotificationActiveState::pending);
        return;
    case HistoryNotificationStatus::undeliverable:
        _updateNotificationStateAndBroadcast(id, NotificationActiveState::undeliverable);
        return;
    default:
        return;
    }
}

std::optional<QString> MultipleLocationNotificationsRepo::_locationListing(const QString &notificationId) const
{
    const NotificationsByLocation &byLocation = _held.instance();
    for (auto it = byLocation.begin(); it != byLocation.end(); ++it) {
        if (it->contains(notificationId))
            return it.key();
    }
    return std::nullopt;
}

// Only the first counted location listing the notification changes; screens
// of a second one that lists it see it on their next load.
void MultipleLocationNotificationsRepo::_updateNotificationStateAndBroadcast(const QString &notificationId,
                                                                             NotificationActiveState state)
{
    const std::optional<QString> locationId = _locationListing(notificationId);
    if (!locationId)
        return;
    patchOwned(notificationsState, _held, [&](NotificationsByLocation &byLocation) -> std::optional<MultiLocationChange> {
        SubscribedLocationData::NotificationMap *map = byLocation.edit(*locationId);
        const NotificationListItemDto *item = map ? map->find(notificationId) : nullptr;
        if (!item)
            return std::nullopt;
        NotificationListItemDto changed = copyWith(*item, state);
        const QString at = listedAt(changed);
        map->insert(notificationId, std::move(changed));
        return MultiLocationChange{at};
    });
}

void MultipleLocationNotificationsRepo::_removeNotificationAndBroadcast(const QString &notificationId)
{
    const std::optional<QString> locationId = _locationListing(notificationId);
    if (!locationId)
        return;
    patchOwned(notificationsState, _held, [&](NotificationsByLocation &byLocation) -> std::optional<MultiLocationChange> {
        SubscribedLocationData::NotificationMap *map = byLocation.edit(*locationId);
        const std::optional<NotificationListItemDto> removed = map ? map->take(notificationId) : std::nullopt;
        if (!removed)
            return std::nullopt;
        return MultiLocationChange{listedAt(*removed)};
    });
}
