/*
 * Holds the patient assignment of each followed location in `_held` and publishes it through
 * `assignmentsState`. Adding a location subscribes its topic and starts a load; an assign or
 * update message starts another load, while a discharge is applied at once without asking the
 * server. `_loads` numbers the loads, so that a late answer leaves alone a location for which
 * something newer is known. The entries of `byLocation`, `_loads` and the topic counts must agree
 * on which locations are followed, so addLocations and removeLocations change them together.
 */
#include "repositories/MultipleLocationPatientAssignmentRepo.h"

#include "api/ApiMgr.h"
#include "api/MqttTopicHelper.h"
#include "core/Logger.h"
#include "pipeline/ApiUpdateSubscriber.h"
#include "repositories/MessageIdHelper.h"

#include <QPointer>

#include <algorithm>

namespace {

using State = DataState<MultiLocationAssignmentsData>;

const QString component = QStringLiteral("MultipleLocationPatientAssignmentRepo");

} // namespace

std::shared_ptr<MultipleLocationPatientAssignmentRepo> MultipleLocationPatientAssignmentRepo::acquire()
{
    return acquireShared<MultipleLocationPatientAssignmentRepo>(
        [] { return std::make_shared<MultipleLocationPatientAssignmentRepo>(InternalTag{}); });
}

MultipleLocationPatientAssignmentRepo::MultipleLocationPatientAssignmentRepo(InternalTag)
    : RepoBase({SystemServiceType::patientmanagement})
{
    // Topics and loads come with the locations screens add.
    start({.onUpdate = [this](const ApiDataUpdateNotification &message) { handlePatientUpdate(message); },
           // Messages may have been lost during the outage.
           .onReconnect = [this] { _loadPatientDataForLocation(); }});
}

MultipleLocationPatientAssignmentRepo::~MultipleLocationPatientAssignmentRepo() = default;

void MultipleLocationPatientAssignmentRepo::disposeRepo()
{
    assignmentsState.dispose();
    // Published copies keep the last assignments.
    _held = MultiLocationAssignmentsData();
    // A load that resumes after disposal returns at its isDisposed() check, before it touches what
    // is cleared here.
    _loads.clear();
}

std::optional<QString> MultipleLocationPatientAssignmentRepo::patientTopic(const QString &locationId)
{
    return MqttTopicHelper::toTopic(MqttTopicHelper::getLocationPatientUpdateTopic(locationId));
}

int MultipleLocationPatientAssignmentRepo::referenceCountOf(const QString &locationId) const
{
    // Only followed ids: they made a topic before, so asking logs nothing.
    const std::optional<QString> topic = _loads.isFollowed(locationId) ? patientTopic(locationId) : std::nullopt;
    // Zero stands both for a location that is not followed and for a repo without a subscriber.
    return topic && apiUpdateSubscriber() ? apiUpdateSubscriber()->countOf(*topic) : 0;
}

void MultipleLocationPatientAssignmentRepo::addLocations(const QStringList &locationIds)
{
    if (isDisposed())
        return;
    // Collects the ids to ask for, so that one request covers them all. A new id given twice is
    // counted twice but asked for once, because only its first subscription reports a new topic.
    QStringList added;
    for (const QString &candidate : locationIds) {
        const std::optional<QString> id = MessageIdHelper::usableId(candidate, component, QStringLiteral("addLocations"));
        const std::optional<QString> topic = id ? patientTopic(*id) : std::nullopt;
        if (!topic)
            continue;
        // Read before follow() changes it, because the retry below is meant for locations that had
        // a user already. In that condition addSubscription stands first so that it runs for every
        // usable id: it is what counts the user.
        const bool followed = _loads.isFollowed(*id);
        if (!followed) {
            // Unpublished: its load publishes it.
            _held.editInstance().byLocation.insert(*id, std::nullopt);
            _loads.follow(*id);
        }
        // A location whose own last load failed is asked for again, unless a
        // load of it is already under way.
        if (apiUpdateSubscriber()->addSubscription(*topic) ||
            (followed && _held.instance().loads.errorOf(*id) && !_loads.isLoading(*id) && !added.contains(*id)))
            added.append(*id);
    }
    // The guard is needed: an empty list would make the load ask for every followed location. The
    // task is dropped on purpose, since a QCoro task starts at the call and runs on without its
    // handle.
    if (!added.isEmpty())
        _loadPatientDataForLocation(added);
}

void MultipleLocationPatientAssignmentRepo::removeLocations(const QStringList &locationIds)
{
    if (isDisposed())
        return;
    // Each occurrence is checked against the count left by the one before: with a count of 1 and
    // the id given twice, the first drops the location and the second is logged.
    for (const QString &id : locationIds) {
        const std::optional<QString> topic = _loads.isFollowed(id) ? patientTopic(id) : std::nullopt;
        if (!topic || apiUpdateSubscriber()->countOf(*topic) == 0) {
            Logger::instance().log(QStringLiteral("{component} >> Removed a location that is not counted ({length} characters)"),
                                   {component, QString::number(id.size())}, AppLogLevel::error);
            continue;
        }
        // The result is non-empty only when the topic lost its last user. With a count of 2, the
        // first removal leaves the held entry in place and the second clears it.
        if (!apiUpdateSubscriber()->removeSubscriptions({*topic}).isEmpty()) {
            // Nothing is published: the screen that showed it has closed.
            _held.editInstance().byLocation.remove(id);
            // Load errors are kept apart from the assignments; one left behind would greet the
            // next screen that adds this location.
            _held.editInstance().loads.forget(id);
            _loads.unfollow(id);
        }
    }
}

QCoro::Task<bool> MultipleLocationPatientAssignmentRepo::reloadData(QString locationId)
{
    if (!_loads.isFollowed(locationId))
        co_return false;
    auto loading = _loadPatientDataForLocation({locationId});
    co_return co_await std::move(loading);
}

// Takes the list by value, because the coroutine outlives its callers' temporaries once it waits
// for the server.
QCoro::Task<bool> MultipleLocationPatientAssignmentRepo::_loadPatientDataForLocation(QStringList locationIds)
{
    if (isDisposed())
        co_return false;
    if (locationIds.isEmpty())
        locationIds = _held.instance().byLocation.keys();
    // Still empty when nothing is followed, for example on a reconnect before a screen has added a
    // location; no request is made then.
    if (locationIds.isEmpty())
        co_return false;
    const quint64 load = _loads.start(locationIds);
    // The repo can be destroyed during the wait. QPointer turns null in that case, so it must be
    // tested before any member is used again.
    QPointer<MultipleLocationPatientAssignmentRepo> self(this);
    auto asking = ApiMgr::instance().patientManagementApiClient.getAssignedPatientDetailsByLocations(locationIds);
    const RestResponse<LocationAssignmentsResponseDto> answer = co_await asking;
    if (!self || isDisposed())
        co_return false;
    // Ended on success and failure alike; otherwise isLoading() would stay true and addLocations
    // would not retry a failed location.
    _loads.end(load);
    // Decides for each location whether this answer still counts. If a load asked for A and B and
    // A was discharged meanwhile, the answer may write B but not A.
    const auto mayChange = [&](const QString &id) { return _loads.mayChange(id, load); };
    const bool ok = answer.isSuccessful() && answer.body();
    // With no location left to change, nothing is published, not even an error; the caller still
    // learns whether the request succeeded.
    if (std::none_of(locationIds.begin(), locationIds.end(), mayChange))
        co_return ok;
    if (!ok) {
        // A 2xx without a body too: an error, never endless progress. Each
        // location asked for keeps it until its own next load succeeds.
        const QVariant error = errorOf(answer);
        for (const QString &id : std::as_const(locationIds)) {
            if (mayChange(id))
                _held.editInstance().loads.failed(id, {error, answer.statusCode()});
        }
        // Published after the errors are stored, so that a listener reading loadErrorOf() when
        // told finds them.
        assignmentsState.setValue(State::withError(error, answer.statusCode()));
        co_return false;
    }
    patchOwned(assignmentsState, _held, [&](HeldLocationAssignments &held) {
        AssignmentsByLocation &byLocation = held.byLocation;
        // Marks every location asked for as answered, including one that the answer names in
        // neither list; such a location keeps the assignment it had.
        for (const QString &id : std::as_const(locationIds)) {
            if (mayChange(id) && byLocation.find(id))
                held.loads.loaded(id);
        }
        const auto set = [&](const QString &id, std::optional<AssignedPatientDetailsDto> assignment) {
            // Only followed locations: an answer naming others adds nothing.
            if (std::optional<AssignedPatientDetailsDto> *value = mayChange(id) ? byLocation.edit(id) : nullptr)
                *value = std::move(assignment);
        };
        for (const AssignedPatientDetailsDto &assignment : answer.body()->assignments)
            set(QString::fromStdString(assignment.locationId), assignment);
        // Runs after the assignments, so a location named in both lists ends up without a patient.
        for (const std::string &empty : answer.body()->emptyLocations)
            set(QString::fromStdString(empty), std::nullopt);
        // Names the location only when one was asked for: {A} publishes A, while {A, B} publishes
        // a change without a name.
        return std::optional<MultiLocationChange>(MultiLocationChange{
            locationIds.size() == 1 ? std::optional<QString>(locationIds.front()) : std::nullopt});
    });
    co_return true;
}

void MultipleLocationPatientAssignmentRepo::handlePatientUpdate(const ApiDataUpdateNotification &message)
{
    if (isDisposed())
        return;
    if (!message.payload) {
        Logger::instance().log(QStringLiteral("Received unexpected null payload for topic: {topic}"), {message.topic},
                               AppLogLevel::error);
        return;
    }
    const WireResult<std::optional<LocationPatientAssignTopicData>> extracted =
        MqttTopicHelper::extractLocationPatientAssignData(message.topic, message.payload->toUtf8());
    if (!extracted.ok()) {
        // Never the payload: it may name a patient, and logs are uploaded.
        Logger::instance().logError(QString::fromStdString(extracted.error().describe()),
                                    QStringLiteral("Failed to read the patient update of topic: {topic}"),
                                    {message.topic});
        return;
    }
    if (!extracted.value())
        return;
    const LocationPatientAssignTopicData &update = *extracted.value();
    if (!_loads.isFollowed(update.locationId))
        return;
    switch (update.updateType) {
    case LocationPatientUpdateType::assign:
    case LocationPatientUpdateType::update:
        // The message serves only as a sign of change; the assignment itself comes from the load.
        _loadPatientDataForLocation({update.locationId});
        return;
    case LocationPatientUpdateType::discharge: {
        // Newer than any load still under way: its answer may predate it.
        _loads.supersede(update.locationId);
        const QString locationId = update.locationId;
        patchOwned(assignmentsState, _held, [&](HeldLocationAssignments &held) -> std::optional<MultiLocationChange> {
            std::optional<AssignedPatientDetailsDto> *value = held.byLocation.edit(locationId);
            if (!value)
                return std::nullopt;
            *value = std::nullopt;
            // Known now: no patient, whatever the load under way says.
            held.loads.loaded(locationId);
            return MultiLocationChange{locationId};
        });
        return;
    }
    // Leaves the switch to reach the log below, which the handled types skip by returning.
    case LocationPatientUpdateType::swaggerGeneratedUnknown:
        break;
    }
    Logger::instance().log(QStringLiteral("Unknown LocationPatientUpdateType received: {updateData.assignType}"),
                           {QStringLiteral("LocationPatientUpdateType.") +
                            QString::fromStdString(WireEnum<LocationPatientUpdateType>::memberName(update.updateType))},
                           AppLogLevel::error);
}
