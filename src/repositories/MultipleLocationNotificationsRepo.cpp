/*
 * Keeps the active notifications of the counted locations in _held and publishes them through
 * notificationsState. Data comes in three ways: bulk loads that replace whole locations, topic
 * messages that name one notification to fetch, and status updates from _locationUpdates. Single
 * changes go through _apply, which adds with _put and removes with _take; these keep the index
 * _listedAt and the counts in _listedElsewhere in step with the maps. Changes that arrive during a
 * load are kept and applied again to its answer. Once entries were added or removed,
 * _followListedElsewhere adjusts the extra followed locations, and then the result is published.
 */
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

// Loads and fetches may still be waiting for an answer at this point. They test isDisposed() when
// they resume, so none of them refills the tables cleared here.
void MultipleLocationNotificationsRepo::disposeRepo()
{
    notificationsState.dispose();
    _locationUpdates.dispose();
    // Published copies keep the last maps.
    _held = MultiLocationNotificationData();
    _referenceCounts.clear();
    _loads.clear();
    _listedAt.clear();
    _containers.clear();
    _contained.clear();
    // The location update subscriber dropped their topics with its own.
    _listedElsewhere.clear();
    _followedForListed.clear();
    _listedElsewhereChanged.clear();
    _loadsUnderWay.clear();
    _changesDuringLoads.clear();
    _fetching.clear();
    _endedWhileFetching.clear();
    _stateWhileFetching.clear();
}

std::optional<QString> MultipleLocationNotificationsRepo::newNotificationTopic(const QString &locationId)
{
    return MqttTopicHelper::toTopic({QStringLiteral("api"), QStringLiteral("locations"), locationId,
                                     QStringLiteral("notification"), QStringLiteral("new")});
}

// An id that is not counted gives 0, and asking for it creates no entry.
int MultipleLocationNotificationsRepo::referenceCountOf(const QString &locationId) const
{
    return _referenceCounts.value(locationId);
}

// Counts occurrences, not distinct ids: a new id passed twice in one list goes 0 to 1 (added,
// topic, load) and then 1 to 2 (count only), so it takes two removals to let it go.
void MultipleLocationNotificationsRepo::addLocations(const QStringList &locationIds)
{
    if (isDisposed())
        return;
    QStringList added;
    QStringList retried;
    QStringList topics;
    for (const QString &candidate : locationIds) {
        const std::optional<QString> id = MessageIdHelper::usableId(candidate, component, QStringLiteral("addLocations"));
        if (!id)
            continue;
        // Tested before the count is touched: an id that forms no topic is never counted, and
        // removing it later only logs an error.
        const std::optional<QString> topic = newNotificationTopic(*id);
        if (!topic)
            continue;
        if (_referenceCounts[*id]++ == 0) {
            added.append(*id);
            topics.append(*topic);
            // Unpublished: its load publishes it.
            _held.editInstance().byLocation.insert(*id, {});
            _loads.follow(*id);
        } else if (_held.instance().loads.errorOf(*id) && !_loads.isLoading(*id) && !retried.contains(*id)) {
            // Its own last load failed: the screen that comes asks again,
            // unless a load of it is already under way.
            retried.append(*id);
        }
    }
    if (!added.isEmpty()) {
        // The locations are followed before the load is asked for, so that less can slip through
        // between the server's answer and the first message.
        _locationUpdates.addLocations(QSet<QString>(added.begin(), added.end()));
        apiUpdateSubscriber()->addSubscriptions(topics);
    }
    if (!added.isEmpty() || !retried.isEmpty())
        _loadLocationNotifications(added + retried);
}

// The counterpart of addLocations: a location is dropped when its last count goes. Removing it
// more often than it was added logs an error and changes nothing.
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
        // Erased rather than left at 0, so that a surplus removal is recognised as not counted
        // instead of going below zero.
        _referenceCounts.erase(count);
        // Nothing is published: the screen that showed it has closed.
        _forgetLocation(id);
        _loads.unfollow(id);
        removed.append(id);
        if (const std::optional<QString> topic = newNotificationTopic(id))
            topics.append(*topic);
    }
    if (removed.isEmpty())
        return;
    // Only after the loop: _forgetLocation has by then lowered the counts of entries listed
    // elsewhere, which decide what can be left here.
    _followListedElsewhere();
    _locationUpdates.removeLocations(QSet<QString>(removed.begin(), removed.end()));
    apiUpdateSubscriber()->removeSubscriptions(topics);
}

// Reloads all counted locations. The result is false when the request failed, and also when
// nothing is counted or the repository was disposed while waiting.
QCoro::Task<bool> MultipleLocationNotificationsRepo::refresh()
{
    return _loadLocationNotifications();
}

// An empty list stands for all counted locations. The load takes a number from _loads, and after
// the answer that number decides which locations it may still write and which kept changes must be
// applied on top.
QCoro::Task<bool> MultipleLocationNotificationsRepo::_loadLocationNotifications(QStringList locationIds)
{
    if (isDisposed())
        co_return false;
    if (locationIds.isEmpty())
        locationIds = _held.instance().byLocation.keys();
    // Nothing counted: nothing to ask for and nothing to show.
    if (locationIds.isEmpty())
        co_return false;
    const quint64 load = _loads.start(locationIds);
    // From here on _record keeps changes. Each way out after the wait, except on disposal, must
    // call _forgetLoad, or the list of kept changes would grow without end.
    ++_loadsUnderWay[load];
    // The repository can be destroyed while the coroutine waits, so after resuming this pointer is
    // tested before any member is used, isDisposed() included.
    QPointer<MultipleLocationNotificationsRepo> self(this);
    auto asking = client().getNotificationsForLocations(locationIds);
    const RestResponse<NotificationsForLocationsResponseDto> answer = co_await asking;
    if (!self || isDisposed())
        co_return false;
    _loads.end(load);
    const auto mayChange = [&](const QString &id) { return _loads.mayChange(id, load); };
    const bool ok = answer.isSuccessful() && answer.body();
    // The locations this answer may still write. With A and B asked for and only B allowed, A's
    // list, errors and kept changes are passed over, and A stays as it is.
    QSet<QString> setHere;
    for (const QString &id : std::as_const(locationIds)) {
        if (mayChange(id))
            setHere.insert(id);
    }
    // Nothing may be written, so nothing is published; the caller still learns whether the request
    // itself succeeded.
    if (setHere.isEmpty()) {
        _forgetLoad(load);
        co_return ok;
    }
    if (!ok) {
        // A 2xx without a body too: an error, never endless progress. Each
        // location asked for keeps it until its own next load succeeds.
        const QVariant error = errorOf(answer);
        // Only the error marks change. The notification maps keep what they last held.
        for (const QString &id : std::as_const(setHere))
            _held.editInstance().loads.failed(id, {error, answer.statusCode()});
        _forgetLoad(load);
        notificationsState.setValue(State::withError(error, answer.statusCode()));
        co_return false;
    }
    // Cleared and marked as loaded before the answer is read, so a location the answer leaves out
    // ends up loaded and empty rather than showing its old entries.
    for (const QString &id : std::as_const(setHere)) {
        _clearLocation(id);
        _held.editInstance().loads.loaded(id);
    }
    for (const auto &[locationKey, list] : answer.body()->locationIdToNotifications.items()) {
        const QString locationId = QString::fromStdString(locationKey);
        // Only counted locations: an answer naming others adds nothing.
        if (!setHere.contains(locationId))
            continue;
        // The location stays empty but loaded; the other lists of the answer are still taken.
        if (!list.is_array()) {
            Logger::instance().log(QStringLiteral("{component} >> Skipped a location list that is not an array"),
                                   {component}, AppLogLevel::error);
            continue;
        }
        // An unreadable entry costs only itself, not the rest of its location.
        for (const nlohmann::ordered_json &object : list) {
            WireResult<NotificationListItemDto> item = NotificationListItemDto::fromJson(object);
            if (!item.ok()) {
                Logger::instance().log(QStringLiteral("{component} >> Skipped an unreadable notification: {error}"),
                                       {component, QString::fromStdString(item.error().describe())},
                                       AppLogLevel::error);
                continue;
            }
            // Listed here but somewhere else: this location contains that one.
            _learnContains(locationId, listedAt(item.value()));
            _put(locationId, item.value());
        }
    }
    // What changed after the request went out outranks its answer.
    for (const Change &change : std::as_const(_changesDuringLoads)) {
        // With loads 3 and 4 under way, a change stamped 4 is applied to both answers, one stamped
        // 3 only to that of load 3. The filter limits this to locations just rewritten; the others
        // got the change when it arrived. _apply is called directly because the handlers would
        // record the change again, into the list being walked.
        if (change.after >= load)
            _apply(change, [&](const QString &id) { return setHere.contains(id); });
    }
    // Not before the loop above: when this is the last load under way, the call empties the list
    // of kept changes.
    _forgetLoad(load);
    // After the whole answer: an entry listed again keeps its topic.
    _followListedElsewhere();
    // Names a location only when exactly one was asked for. With two asked for and one written,
    // the publication still names none.
    patchOwned(notificationsState, _held, [&](HeldLocationNotifications &) {
        return std::optional<MultiLocationChange>(MultiLocationChange{
            locationIds.size() == 1 ? std::optional<QString>(locationIds.front()) : std::nullopt});
    });
    co_return true;
}

// Counts the load out and drops kept changes that no remaining load needs. With loads 3 and 5
// under way, the end of load 3 leaves 5 as the oldest: changes stamped 3 or 4 go, those stamped 5
// stay.
void MultipleLocationNotificationsRepo::_forgetLoad(quint64 load)
{
    if (const auto it = _loadsUnderWay.find(load); it != _loadsUnderWay.end() && --*it <= 0)
        _loadsUnderWay.erase(it);
    if (_loadsUnderWay.isEmpty()) {
        _changesDuringLoads.clear();
        return;
    }
    // Changes older than every load still under way concern none of them.
    const quint64 oldest = *std::min_element(_loadsUnderWay.keyBegin(), _loadsUnderWay.keyEnd());
    _changesDuringLoads.erase(std::remove_if(_changesDuringLoads.begin(), _changesDuringLoads.end(),
                                             [&](const Change &change) { return change.after < oldest; }),
                              _changesDuringLoads.end());
}

// Keeps a change for the loads whose requests are already out, as their answers may not know it.
// Without such a load there is nothing to correct later.
void MultipleLocationNotificationsRepo::_record(Change change)
{
    if (_loadsUnderWay.isEmpty())
        return;
    // The newest load number marks the border: loads up to it started before the change, later
    // ones after it.
    change.after = _loads.newest();
    // Appended in order of arrival, so applying an acceptance and then a removal again ends with
    // the entry gone, as it did live.
    _changesDuringLoads.append(std::move(change));
}

// Adds or replaces one entry and keeps map, index and counts in step. A location that is not held
// is ignored, so late data cannot bring back one that was removed. Callers run
// _followListedElsewhere afterwards, once for a whole batch.
void MultipleLocationNotificationsRepo::_put(const QString &locationId, const NotificationListItemDto &item)
{
    SubscribedLocationData::NotificationMap *map = _held.editInstance().byLocation.edit(locationId);
    if (!map)
        return;
    const QString id = QString::fromStdString(item.id);
    // The old entry is counted out before it is overwritten, because its location may differ: if
    // A's entry moves from B to C, B loses one and C gains one.
    if (const NotificationListItemDto *before = map->find(id))
        _countListedElsewhere(locationId, *before, -1);
    map->insert(id, item);
    _countListedElsewhere(locationId, item, 1);
    Locations &listing = _listedAt[id];
    if (!listing.contains(locationId))
        listing.append(locationId);
}

// The reverse of _put. An unknown location or notification changes nothing, so taking the same
// entry twice does not lower a count twice.
void MultipleLocationNotificationsRepo::_take(const QString &locationId, const QString &notificationId)
{
    if (SubscribedLocationData::NotificationMap *map = _held.editInstance().byLocation.edit(locationId)) {
        if (const std::optional<NotificationListItemDto> item = map->take(notificationId))
            _countListedElsewhere(locationId, *item, -1);
    }
    if (const auto it = _listedAt.find(notificationId); it != _listedAt.end()) {
        it->removeOne(locationId);
        // No empty lists are left behind, so the index holds only notifications that are listed
        // somewhere.
        if (it->isEmpty())
            _listedAt.erase(it);
    }
}

// Does for a whole location what _take does for one entry, but empties the map at the end, so that
// nothing is removed from it while it is walked. The location itself stays held.
void MultipleLocationNotificationsRepo::_clearLocation(const QString &locationId)
{
    SubscribedLocationData::NotificationMap *map = _held.editInstance().byLocation.edit(locationId);
    if (!map)
        return;
    for (const NotificationListItemDto &item : std::as_const(*map)) {
        _countListedElsewhere(locationId, item, -1);
        if (const auto it = _listedAt.find(QString::fromStdString(item.id)); it != _listedAt.end()) {
            it->removeOne(locationId);
            if (it->isEmpty())
                _listedAt.erase(it);
        }
    }
    *map = {};
}

// Counts, per location, the entries that another location holds but that are listed there. If A
// holds two entries listed at B, B stands at 2; taking one leaves 1 and B is still needed, taking
// the second removes B from the table.
void MultipleLocationNotificationsRepo::_countListedElsewhere(const QString &holder, const NotificationListItemDto &item,
                                                             int by)
{
    const QString at = listedAt(item);
    if (at.isEmpty() || at == holder)
        return;
    const auto it = _listedElsewhere.find(at);
    const int before = it == _listedElsewhere.end() ? 0 : *it;
    // A count of zero is stored as no entry at all; _followListedElsewhere relies on this when it
    // tests with contains().
    const int after = before + by;
    if (after > 0)
        _listedElsewhere.insert(at, after);
    else
        _listedElsewhere.remove(at);
    // Only a step between zero and more is noted. Going from 1 to 2 changes nothing about whether
    // the location must be followed.
    if ((before > 0) != (after > 0))
        _listedElsewhereChanged.insert(at);
}

// Turns the noted changes into one call to follow and one to leave. It runs after a batch of
// edits, not inside _put or _take, because counts may pass through zero on the way.
void MultipleLocationNotificationsRepo::_followListedElsewhere()
{
    if (_listedElsewhereChanged.isEmpty())
        return;
    QSet<QString> follow;
    QSet<QString> leave;
    // Compares the final count with what is followed now. A reload that clears and refills A takes
    // B from 1 to 0 and back to 1: B is noted, but it is needed and already followed, so neither
    // set gets it.
    for (const QString &id : std::as_const(_listedElsewhereChanged)) {
        const bool needed = _listedElsewhere.contains(id);
        if (needed && !_followedForListed.contains(id))
            follow.insert(id);
        else if (!needed && _followedForListed.contains(id))
            leave.insert(id);
    }
    _listedElsewhereChanged.clear();
    // Counted with the screens' own locations: a room that is also shown
    // keeps its topic while either needs it.
    for (const QString &id : std::as_const(follow))
        _followedForListed.insert(id);
    for (const QString &id : std::as_const(leave))
        _followedForListed.remove(id);
    if (!follow.isEmpty())
        _locationUpdates.addLocations(follow);
    if (!leave.isEmpty())
        _locationUpdates.removeLocations(leave);
}

// Stores the relation both ways: _containers answers who else must list an entry at a location,
// _contained lets _forgetLocation find those records again. What was learned outlives the entry
// that showed it.
void MultipleLocationNotificationsRepo::_learnContains(const QString &container, const QString &inside)
{
    if (container == inside || inside.isEmpty())
        return;
    _containers[inside].insert(container);
    _contained[container].insert(inside);
}

// The map must be cleared while it is still held, since _clearLocation finds nothing to count out
// once it is removed.
void MultipleLocationNotificationsRepo::_forgetLocation(const QString &locationId)
{
    _clearLocation(locationId);
    _held.editInstance().byLocation.remove(locationId);
    _held.editInstance().loads.forget(locationId);
    // Drops only what this location contains. That other held locations contain it remains known,
    // so entries listed here still reach them.
    for (const QString &inside : _contained.take(locationId)) {
        if (const auto it = _containers.find(inside); it != _containers.end()) {
            it->remove(locationId);
            if (it->isEmpty())
                _containers.erase(it);
        }
    }
}

// Carries out one change on the held maps and returns the locations it touched. It neither
// publishes nor follows topics, so live handlers and a finished load can both use it. An empty
// filter lets all locations through.
MultipleLocationNotificationsRepo::Locations MultipleLocationNotificationsRepo::_apply(const Change &change,
                                                                                    const Concerned &only)
{
    Locations changed;
    const auto concerned = [&](const QString &locationId) { return !only || only(locationId); };
    switch (change.kind) {
    case Change::added: {
        // Where it is, every held location known to contain that one, and
        // the locations whose topics told of it (they contain it too).
        const QString at = listedAt(*change.item);
        // With an entry at B, A known to contain B, and messages from A and C, the targets are B,
        // A and C. Each is listed once, so that no location is published twice for the same
        // change.
        Locations targets{at};
        for (const QString &container : _containers.value(at)) {
            if (!targets.contains(container))
                targets.append(container);
        }
        for (const QString &told : change.toldAt) {
            if (!targets.contains(told))
                targets.append(told);
        }
        for (const QString &locationId : std::as_const(targets)) {
            // Targets may be locations no screen has added; those are passed over.
            if (!concerned(locationId) || !_held.instance().byLocation.find(locationId))
                continue;
            // A location that told of the entry without being known as a container is learned
            // here, so the next entry at the same place reaches it without its own message.
            _learnContains(locationId, at);
            _put(locationId, *change.item);
            changed.append(locationId);
        }
        break;
    }
    case Change::stateSet:
        // An entry found nowhere gives an empty list, and the change has no effect.
        for (const QString &locationId : _listedAt.value(change.notificationId)) {
            SubscribedLocationData::NotificationMap *map =
                concerned(locationId) ? _held.editInstance().byLocation.edit(locationId) : nullptr;
            const NotificationListItemDto *item = map ? map->find(change.notificationId) : nullptr;
            // A missing state counts as pending, so a reset of an entry without a state changes
            // nothing and leads to no publication.
            if (!item || item->activeState.value_or(NotificationActiveState::pending) == change.state)
                continue;
            // Written straight into the map instead of through _put: the entry keeps its id and
            // place, so index and counts still hold.
            map->insert(change.notificationId, copyWith(*item, change.state));
            changed.append(locationId);
        }
        break;
    case Change::removed:
        // The loop walks a copy of the index entry, which it needs: _take shortens that entry and
        // erases it with its last location.
        for (const QString &locationId : _listedAt.value(change.notificationId)) {
            if (!concerned(locationId))
                continue;
            _take(locationId, change.notificationId);
            changed.append(locationId);
        }
        break;
    }
    return changed;
}

// An empty list publishes nothing, so changes to notifications that no location holds stay silent.
void MultipleLocationNotificationsRepo::_publishEach(const Locations &changed)
{
    // One publication per location, each naming it, so the screens of every
    // one of them see the change.
    for (const QString &locationId : changed)
        patchOwned(notificationsState, _held,
                   [&](HeldLocationNotifications &) { return std::optional(MultiLocationChange{locationId}); });
}

void MultipleLocationNotificationsRepo::handleNewNotificationMessage(const ApiDataUpdateNotification &message)
{
    if (isDisposed())
        return;
    // The topic tells the location, the payload only the notification's id; the entry itself has
    // to be fetched.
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
    // Told at a location and each above it: one fetch for all of them.
    const bool fetching = _fetching.contains(*notificationId);
    // The test above must come first, as this access creates the entry. If A and C both tell of
    // one id before the answer is there, the first starts the fetch and the second only joins the
    // set.
    _fetching[*notificationId].insert(*locationId);
    if (!fetching)
        _onNewNotificationUpdate(*notificationId);
}

// Stored where the entry says it is, and at every held location that
// contains that one.
QCoro::Task<void> MultipleLocationNotificationsRepo::_onNewNotificationUpdate(QString notificationId)
{
    // A load started after the fetch knows at least as much as the fetch.
    const quint64 loadsBefore = _loads.newest();
    QPointer<MultipleLocationNotificationsRepo> self(this);
    auto fetching = client().getNotificationListItem(notificationId);
    const RestResponse<NotificationListItemDto> answer = co_await fetching;
    if (!self || isDisposed())
        co_return;
    // All three tables are emptied for this id before the early return. A leftover in _fetching
    // would keep later messages from ever asking again, and leftover marks would distort the next
    // fetch.
    const QSet<QString> toldAt = _fetching.take(notificationId);
    const bool endedMeanwhile = _endedWhileFetching.remove(notificationId);
    const std::optional<NotificationActiveState> stateMeanwhile =
        _stateWhileFetching.contains(notificationId) ? std::optional(_stateWhileFetching.take(notificationId))
                                                     : std::nullopt;
    // An end that came while waiting outranks the answer, which would otherwise list a finished
    // notification again. A failed fetch is not repeated here.
    if (!answer.isSuccessful() || !answer.body() || endedMeanwhile)
        co_return;
    // The answer was made before that change.
    const NotificationListItemDto item = stateMeanwhile ? copyWith(*answer.body(), *stateMeanwhile) : *answer.body();
    Change change{.kind = Change::added, .notificationId = notificationId, .item = item, .toldAt = toldAt};
    const Locations changed = _apply(change, [&](const QString &id) { return _loads.mayChange(id, loadsBefore); });
    _followListedElsewhere();
    _publishEach(changed);
    // For the loads that started before the fetch; later ones know it.
    if (!_loadsUnderWay.isEmpty()) {
        // Stamped with the number from before the fetch, unlike in _record. If load 4 was the
        // newest then and load 5 started while waiting, the entry is applied to the answer of load
        // 4 but not to that of load 5.
        change.after = loadsBefore;
        _changesDuringLoads.append(std::move(change));
    }
}

// Sorts statuses into two effects: those that finish a notification take it off the lists, the
// others handled here only set its state.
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
    // A reset makes the notification open again, so it returns to pending and stays listed.
    case HistoryNotificationStatus::reset:
        _updateNotificationStateAndBroadcast(id, NotificationActiveState::pending);
        return;
    case HistoryNotificationStatus::undeliverable:
        _updateNotificationStateAndBroadcast(id, NotificationActiveState::undeliverable);
        return;
    // Other statuses leave the lists untouched.
    default:
        return;
    }
}

void MultipleLocationNotificationsRepo::_updateNotificationStateAndBroadcast(const QString &notificationId,
                                                                             NotificationActiveState state)
{
    // The entry on its way may carry an older state. A further update replaces this one, so the
    // latest wins.
    if (_fetching.contains(notificationId))
        _stateWhileFetching.insert(notificationId, state);
    const Change change{.kind = Change::stateSet, .notificationId = notificationId, .state = state};
    _publishEach(_apply(change));
    // Recorded even when no location held the entry: a load under way may still bring it, with its
    // former state.
    _record(change);
}

void MultipleLocationNotificationsRepo::_removeNotificationAndBroadcast(const QString &notificationId)
{
    // Unlike a state, this mark is not undone by later updates during the same fetch.
    if (_fetching.contains(notificationId))
        _endedWhileFetching.insert(notificationId);
    const Change change{.kind = Change::removed, .notificationId = notificationId};
    const Locations changed = _apply(change);
    // The entry may have been the last one listed at some other location, which can then be left.
    _followListedElsewhere();
    _publishEach(changed);
    _record(change);
}
