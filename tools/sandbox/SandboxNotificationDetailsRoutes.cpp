/*
 * Answers the requests for one notification's details, type, content and history. The routes cut
 * the requested id down to the part before its first underscore, look for it among the fixed demos
 * and then in _data, and answer 404 when neither has it. Demo details and content are built once
 * and sent as stored, whereas the answers for other notifications are put together per request
 * from the live item. Demo histories are also built per request, so their times move with the
 * clock while those in the stored content stand still.
 */
#include "SandboxServer.h"

#include "api/wire/WireDateTime.h"

#include <QDateTime>

#include <cstdlib>

// What the details screen loads for one notification: its details (state
// and actions), its content by type and its update history. Five fixed demo
// notifications cover the four content types and every active state; the
// ones sent from the console get a simple text and a short history.

namespace {

using nlohmann::ordered_json;

// The clock gives milliseconds, so minutes are multiplied by 60'000 and the difference by 1000 to
// reach microseconds. With 12 minutes, 720'000 ms are taken off. The cast to qint64 comes before
// the product, which as an int would overflow from 35'792 minutes on.
std::string wireTime(int minutesAgo)
{
    return WireDateTime::utc((QDateTime::currentMSecsSinceEpoch() - qint64(minutesAgo) * 60'000) * 1000).toIso8601();
}

// The block that the content of each type carries. The content route writes the same eight keys
// itself for a live item, so a key added here has to be added there for both to look alike.
ordered_json baseData(const std::string &id, const std::string &category, int type, const std::string &title,
                      const std::string &locationId, const std::string &locationName, int locationType, int minutesAgo)
{
    return {{"id", id},           {"categoryId", category},     {"type", type},
            {"title", title},     {"locationId", locationId},   {"locationName", locationName},
            {"locationType", locationType}, {"time", wireTime(minutesAgo)}};
}

// details and content are sent to the client word for word. id points to a string literal, so it
// needs no owner.
struct Demo
{
    const char *id;
    int type; // NotificationType value
    ordered_json details;
    ordered_json content;
};

// Id and type stand both in the struct and in baseData, and must be changed together: the routes
// select by the former, the client reads the latter. The lab values lie above the range (6.1 over
// 5.0), inside it, exactly on the lower limit (2.2) and below it (2.1 under 3.9). One alarm color
// lacks its "#", and the inactive demo's message is only spaces. The undeliverable demo refers to
// "demo-text" by id, so renaming that one breaks the reference.
std::vector<Demo> demos()
{
    // Only the actions on offer are listed. Entries without any spell out ordered_json::object(),
    // since a default-constructed value would be sent as null and not as {}.
    const ordered_json pending = {{"accept", true}, {"escalate", true}};
    return {
        {"demo-text", 0,
         {{"actions", pending}, {"activeState", 0}, {"escalationLevel", 1}},
         {{"baseData", baseData("demo-text", "14", 0, "Bed exit", "room-301", "Room 301", 4, 12)},
          {"message", "Patient tried to leave the bed without help. Please check on her and raise the rails."},
          {"patientName", "Ana Ruiz"}}},
        {"demo-lab", 1,
         {{"actions", {{"reset", true}, {"complete", true}}}, {"activeState", 1}, {"escalationLevel", 0},
          {"acceptedBy", "Demo Nurse"}},
         {{"baseData", baseData("demo-lab", "15", 1, "Potassium critical", "room-302", "Room 302", 4, 40)},
          {"patientId", "p2"},
          {"patientName", "Luis Moreno"},
          {"data",
           {{"labReportValue", 2},
            {"rangeResults",
             ordered_json::array({{{"name", "Potassium"}, {"value", 6.1}, {"lowerLimit", 3.5}, {"upperLimit", 5.0}, {"unit", "mmol/L"}},
                                  {{"name", "Sodium"}, {"value", 140}, {"lowerLimit", 135}, {"upperLimit", 145}, {"unit", "mmol/L"}},
                                  {{"name", "Calcium"}, {"value", 2.2}, {"lowerLimit", 2.2}, {"upperLimit", 2.6}, {"unit", "mmol/L"}},
                                  {{"name", "Glucose"}, {"value", 2.1}, {"lowerLimit", 3.9}, {"upperLimit", 7.8}, {"unit", "mmol/L"}}})}}}}},
        {"demo-alarm", 2,
         {{"actions", {{"complete", true}}}, {"activeState", 1}, {"escalationLevel", 0}, {"acceptedCount", 3}},
         {{"baseData", baseData("demo-alarm", "11", 2, "SpO2 low", "room-303", "Room 303", 4, 3)},
          {"patientId", "p3"},
          {"patientName", "Marta Díaz"},
          {"data",
           {{"type", 3},
            {"alarmText", "Desaturation: SpO2 84 %"},
            {"alarmColorHex", "#E53935"},
            {"numericValues",
             ordered_json::array({{{"label", "SpO2"}, {"low", "90"}, {"high", "100"}, {"value", "84"}, {"hexColor", "#E53935"}, {"isError", true}},
                                  {{"label", "HR"}, {"low", "50"}, {"high", "120"}, {"value", "118"}, {"hexColor", "43A047"}},
                                  {{"label", "BMI"}, {"low", "18"}, {"high", "25"}, {"value", "23"}, {"hexColor", "#1E88E5"}},
                                  {{"label", "RR"}, {"low", "8"}, {"high", "25"}, {"value", "22"}, {"hexColor", "#FB8C00"}},
                                  {{"label", "BG"}, {"low", "70"}, {"high", "140"}, {"value", "96"}, {"hexColor", "#8E24AA"}},
                                  {{"label", "NIBP"}, {"low", "90"}, {"high", "140"}, {"value", "135"}, {"hexColor", "#00897B"}},
                                  {{"label", "Temp"}, {"low", "36"}, {"high", "38"}, {"value", "37.2"}, {"hexColor", "#6D4C41"}}})}}}}},
        {"demo-undeliverable", 3,
         {{"actions", ordered_json::object()}, {"activeState", 2}, {"escalationLevel", -1}},
         {{"baseData", baseData("demo-undeliverable", "16", 3, "Bed exit could not be delivered", "unit-3w", "Ward 3 West", 3, 8)},
          {"reason", 2},
          {"undeliveredNotificationId", "demo-text"},
          {"undeliveredNotificationType", 0}}},
        {"demo-inactive", 0,
         {{"actions", ordered_json::object()}, {"activeState", 3}, {"escalationLevel", -1}},
         {{"baseData", baseData("demo-inactive", "14", 0, "Call light", "room-304", "Room 304", 4, 180)},
          {"message", "   "},
          {"patientName", "Pedro Gil"}}},
    };
}

const Demo *demoOf(const std::string &pureId)
{
    // Built on the first call and unchanged afterwards, so the returned pointer stays valid for
    // the life of the program. It also fixes the demos' content times at that first call.
    static const std::vector<Demo> all = demos();
    for (const Demo &demo : all) {
        if (pureId == demo.id)
            return &demo;
    }
    return nullptr;
}

std::string pureIdOf(const QString &id)
{
    // "abc_4" gives "abc", and an id without an underscore comes back whole. An underscore inside
    // the bare id would cut it short, which is why the demo ids are written with hyphens only.
    return id.section(QLatin1Char('_'), 0, 0).toStdString();
}

// One history step. Naming a sourceId also switches "source" from 1 to 2, and without one the key
// is left out. customData is dumped to text first, so the client receives a string that holds
// JSON, such as "{\"delayInSeconds\":120}", and has to parse it a second time.
ordered_json update(const std::string &id, int status, int minutesAgo, const char *sourceId = nullptr,
                    std::optional<ordered_json> customData = std::nullopt)
{
    ordered_json u = {{"id", id}, {"status", status}, {"time", wireTime(minutesAgo)}, {"source", sourceId ? 2 : 1}};
    if (sourceId)
        u["sourceId"] = sourceId;
    if (customData)
        u["customData"] = customData->dump();
    return u;
}

// Pairs an update with the level it belongs to. Here -1 goes with an update on the bare id, and
// other levels with an id that ends in the same number.
ordered_json entry(int level, ordered_json u)
{
    return {{"locationLevel", level}, {"update", std::move(u)}};
}

ordered_json sending(std::initializer_list<const char *> names, int level)
{
    // Starting from array() makes an empty list go out as [] and not as null. The count below is
    // taken from the list, so the two cannot disagree.
    ordered_json list = ordered_json::array();
    for (const char *name : names)
        list.push_back(name);
    return {{"recipients", list}, {"recipientCount", list.size()}, {"escalationLevel", level}};
}

// A history with a delay, three sendings over two levels, deliveries, views,
// an escalation and the acceptance.
ordered_json demoHistory(const std::string &id)
{
    // The suffix must equal the level given to entry: for "demo-text" the room's updates carry
    // "demo-text_4" with level 4, and the unit's "demo-text_3" with level 3.
    const std::string room = id + "_4";
    const std::string unit = id + "_3";
    // Grouped by level and not sorted by time: among the room's entries the one from 7 minutes ago
    // stands before a sending from 8 minutes ago, and the unit's start again at 12. A reader must
    // go by "time", not by position. Each demo gets this same history, whatever its active state.
    return {{"updates",
             {entry(-1, update(id, 0, 12)),
              entry(4, update(room, 1, 12, nullptr, ordered_json{{"delayInSeconds", 120}})),
              entry(4, update(room, 2, 11, nullptr, sending({"demo.nurse", "j.smith"}, 0))),
              entry(4, update(room, 4, 10, "demo.nurse")),
              entry(4, update(room, 4, 10, "j.smith")),
              entry(4, update(room, 5, 9, "demo.nurse")),
              entry(4, update(room, 12, 7)),
              entry(4, update(room, 2, 8, nullptr, sending({"demo.nurse", "charge.nurse", "m.garcia"}, 1))),
              entry(4, update(room, 4, 7, "charge.nurse")),
              entry(4, update(room, 9, 6, "m.garcia")),
              entry(4, update(room, 7, 5, "charge.nurse")),
              entry(3, update(unit, 2, 12, nullptr, sending({"unit.lead"}, 0))),
              entry(3, update(unit, 4, 11, "unit.lead")),
              entry(3, update(unit, 8, 4)),
              entry(-1, update(id, 18, 2))}}};
}

} // namespace

void SandboxServer::addNotificationDetailsRoutes()
{
    constexpr bool token = true;

    route("GET", QStringLiteral("/notifications/*/details"), token, [this](const SandboxRequest &, const QStringList &args) {
        const std::string pure = pureIdOf(args[0]);
        // Demos come first, so a live notification with the same bare id would be hidden behind
        // one.
        if (const Demo *demo = demoOf(pure))
            return SandboxResponse::json(demo->details);
        const auto item = _data.notificationItem(pure);
        if (!item)
            return SandboxResponse::text("Unknown notification", 404);
        // A live item has just two shapes here. An accepted one offers reset and complete, with
        // state 1 and the sandbox's configured user as the acceptor; any other state is shown as 0
        // with accept and escalate.
        const bool accepted = item->activeState == NotificationActiveState::accepted;
        ordered_json out = {{"actions", accepted ? ordered_json{{"reset", true}, {"complete", true}}
                                                 : ordered_json{{"accept", true}, {"escalate", true}}},
                            {"activeState", accepted ? 1 : 0},
                            {"escalationLevel", 0}};
        if (accepted)
            out["acceptedBy"] = _options.displayName.toStdString();
        return SandboxResponse::json(out);
    });

    route("GET", QStringLiteral("/history/get-type/*"), token, [this](const SandboxRequest &, const QStringList &args) {
        const std::string pure = pureIdOf(args[0]);
        if (const Demo *demo = demoOf(pure))
            return SandboxResponse::json(ordered_json{{"type", demo->type}});
        if (!_data.notificationItem(pure))
            return SandboxResponse::text("Unknown notification", 404);
        // A live notification is always of type 0. The content routes rely on the same rule and
        // serve such items under the simple-text path only.
        return SandboxResponse::json(ordered_json{{"type", 0}});
    });

    // The numbers are the values of Demo::type, so each path serves only the demos with its own
    // number.
    const std::pair<const char *, int> contentPaths[] = {{"/history/simple-text/*", 0},
                                                         {"/history/lab-report/*", 1},
                                                         {"/history/patient-alarm/*", 2},
                                                         {"/history/undeliverable/*", 3}};
    for (const auto &[path, type] : contentPaths) {
        // The handler runs long after the loop has ended, so it needs its own copy of type. The
        // init capture makes one, and it is also needed before C++20, where a structured binding
        // cannot be captured by name.
        route("GET", QString::fromLatin1(path), token, [this, type = type](const SandboxRequest &, const QStringList &args) {
            const std::string pure = pureIdOf(args[0]);
            if (const Demo *demo = demoOf(pure)) {
                // Asking for "demo-text" under the lab-report path compares 0 with 1 and gives
                // 404, although the notification exists.
                if (demo->type != type)
                    return SandboxResponse::text("Not a notification of this type", 404);
                return SandboxResponse::json(demo->content);
            }
            const auto item = _data.notificationItem(pure);
            if (!item || type != 0)
                return SandboxResponse::text("Unknown notification", 404);
            ordered_json base = {{"id", item->id},
                                 {"categoryId", item->catId},
                                 {"type", 0},
                                 {"title", item->title},
                                 {"locationId", item->locId},
                                 {"locationName", item->loc},
                                 {"locationType", *WireEnum<LocationType>::wireValue(item->locType)},
                                 {"time", item->time.toIso8601()}};
            ordered_json out = {{"baseData", base}, {"message", "Sent from the sandbox's console."}};
            // The key is left out when there is no patient, so the client sees it missing and not
            // null.
            if (item->patientName)
                out["patientName"] = *item->patientName;
            return SandboxResponse::json(out);
        });
    }

    route("GET", QStringLiteral("/history/updates/*"), token, [this](const SandboxRequest &, const QStringList &args) {
        const std::string pure = pureIdOf(args[0]);
        if (demoOf(pure))
            return SandboxResponse::json(demoHistory(pure));
        const auto item = _data.notificationItem(pure);
        if (!item)
            return SandboxResponse::text("Unknown notification", 404);
        // Kept in a named variable because the calls below take raw pointers from c_str(), which
        // must stay valid until the JSON has copied the text.
        const std::string user = _options.username.toStdString();
        // Sent and delivered at the level it reached the user at.
        const std::string &atLevel = item->id;
        const auto cut = atLevel.find('_');
        // For an item id "abc_4" the underscore is at 3 and the digits after it give level 4.
        // Without an underscore the level is -1, as for the notification as a whole.
        const int level = cut == std::string::npos ? -1 : std::atoi(atLevel.c_str() + cut + 1);
        // The first step is on the bare id at level -1, while the sending and the delivery carry
        // the item's own id and level. The sandbox's user is the only recipient.
        return SandboxResponse::json(ordered_json{
            {"updates",
             {entry(-1, update(pure, 0, 1)),
              entry(level, update(atLevel, 2, 1, nullptr, sending({user.c_str()}, 0))),
              entry(level, update(atLevel, 4, 1, user.c_str()))}}});
    });
}
