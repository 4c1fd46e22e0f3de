/*
 * Seeds the notification lists with fixed examples and builds a location's history from those
 * lists plus two fixed past entries. The seeds use the same id rule and patient lookup as newly
 * sent notifications, so status changes and location queries treat them alike. They are not
 * recorded as sent, however, so alerting leaves them out. The history is computed anew for each
 * request and served as a JSON array.
 */
#include "SandboxDemoData.h"
#include "SandboxServer.h"

#include "api/wire/HistoryRecords.h"

#include <QDateTime>

// The demo user's worklist at start: a notification of every state, in both
// lists, and the past notifications of each location for its history.

namespace {

// Widens to qint64 before multiplying, so that a large number of minutes cannot overflow int. Two
// minutes are 120,000 ms; the final factor turns milliseconds into microseconds.
WireDateTime minutesAgo(int minutes)
{
    return WireDateTime::utc((QDateTime::currentMSecsSinceEpoch() - qint64(minutes) * 60'000) * 1000);
}

// The type must have a wire value, as the optional is read without a check.
std::string category(NotificationCategoryType type)
{
    return std::to_string(*WireEnum<NotificationCategoryType>::wireValue(type));
}

} // namespace

// Appends without looking for existing entries, so a second call would list every seed twice. The
// subscriptions in place at the call set the level suffix of the ids.
void SandboxDemoData::addDemoWorklist()
{
    struct Seed
    {
        const char *id;
        NotificationCategoryType category;
        NotificationType type;
        const char *title;
        int priority;
        const char *locationId;
        int minutesAgo;
        NotificationActiveState state;
        bool mine; // accepted by the demo user
    };
    // The list is chosen by the last field, not by the state: demo-alarm is accepted but stays in
    // the active list because the demo user did not accept it, while demo-accepted goes to the
    // accepted list.
    const Seed seeds[] = {
        {"demo-nurse-call", NotificationCategoryType::nursecall, NotificationType::simpletext, "Patient requests assistance",
         6, "room-301", 2, NotificationActiveState::pending, false},
        {"demo-lab", NotificationCategoryType::labreport, NotificationType::labreport, "Potassium critically high", 8,
         "room-302", 11, NotificationActiveState::pending, false},
        {"demo-alarm", NotificationCategoryType::redalarms, NotificationType::patientalarm, "SpO2 below 85 %", 9,
         "room-icu-1", 25, NotificationActiveState::accepted, false},
        {"demo-undelivered", NotificationCategoryType::undelivered, NotificationType::undeliverablenotification,
         "Could not reach the on-call nurse", 4, "room-303", 40, NotificationActiveState::undeliverable, false},
        {"demo-accepted", NotificationCategoryType::nursecall, NotificationType::simpletext, "Bed exit", 5, "room-301",
         65, NotificationActiveState::accepted, true},
    };
    for (const Seed &s : seeds) {
        const Place *where = place(s.locationId);
        if (!where)
            continue;
        std::optional<std::string> patient;
        for (const auto &a : _patients) {
            if (a.locationId == where->id)
                patient = a.patientDetails.firstName.value_or("") + " " + a.patientDetails.lastName;
        }
        // With the starting subscriptions, demo-lab at room-302 gets the unit level as suffix. It
        // can still be addressed as plain demo-lab, since isNotification also compares the part
        // before the underscore.
        NotificationListItemDto item{
            .id = userNotificationId(s.id, where->id),
            .catId = category(s.category),
            .type = s.type,
            .time = minutesAgo(s.minutesAgo),
            .title = s.title,
            .priority = s.priority,
            .locId = where->id,
            .loc = where->name,
            .locType = where->type,
            .activeState = s.state,
            .patientName = patient,
        };
        (s.mine ? _accepted : _active).push_back(std::move(item));
    }
}

// Covers the location and everything below it, so a ward's history includes its rooms. Accepted
// and still active entries are both listed, active first; the result is not sorted by time.
std::vector<BaseNotificationDataDto> SandboxDemoData::historyOf(const std::string &locationId) const
{
    std::vector<BaseNotificationDataDto> out;
    const std::vector<std::string> scope = withChildren(locationId);
    const auto inScope = [&](const std::string &id) { return std::find(scope.begin(), scope.end(), id) != scope.end(); };
    for (const auto *list : {&_active, &_accepted}) {
        for (const NotificationListItemDto &n : *list) {
            if (inScope(n.currentLocId.value_or(n.locId)))
                out.push_back({.id = n.id, .categoryId = n.catId, .type = wireEnumConvert<HistoryNotificationType>(n.type),
                               .time = n.time, .title = n.title});
        }
    }
    // Handled ones, from the last days.
    if (inScope("room-301")) {
        // These two belong to room-301 and so also show for unit-3w, fac-1 and ent-1. Their times
        // are 26 and 50 hours before the request, so they move along with the clock.
        out.push_back({.id = "demo-past-1", .categoryId = category(NotificationCategoryType::nursecall),
                       .type = HistoryNotificationType::simpletext, .time = minutesAgo(60 * 26), .title = "Pain medication request"});
        out.push_back({.id = "demo-past-2", .categoryId = category(NotificationCategoryType::labreport),
                       .type = HistoryNotificationType::labreport, .time = minutesAgo(60 * 50), .title = "Glucose result"});
    }
    return out;
}

// An unknown location is answered with an empty array, not an error. value(0) gives an empty
// string if there is no argument, where plain indexing would be out of range.
void SandboxServer::addWorklistRoutes()
{
    route("GET", QStringLiteral("/history/location/*"), true, [this](const SandboxRequest &, const QStringList &args) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const BaseNotificationDataDto &n : _data.historyOf(args.value(0).toStdString()))
            list.push_back(n.toJson());
        return SandboxResponse::json(list);
    });
}
