/*
 * Plays the server for the location screens from plain members that a test fills and changes.
 * start() brings up broker, back end, session and publisher in that order, and _routes() registers
 * handlers that read those members at each request, so a change made after start() shows in the
 * next answer. Handlers that go through _answer() let a test refuse or delay single answers by
 * key. Write handlers ask it first and change the world only when the answer was not turned into a
 * failure.
 */
#include "support/LocationWorld.h"

#include "api/wire/WireJson.h"
#include "pipeline/NotificationServiceMgr.h"
#include "support/AllServicesAt.h"
#include "support/UserNotificationsAnswer.h"

#include <QUrlQuery>
#include <algorithm>

namespace testsupport {

using nlohmann::ordered_json;

const QString LocationWorld::me = QStringLiteral("nurse.one");

namespace {

// A body that does not parse becomes a JSON null, which texts() in turn reads as an empty list.
ordered_json parsed(const QByteArray &body)
{
    auto json = WireJson::parse(std::string_view(body.constData(), std::size_t(body.size())));
    return json ? json.value() : ordered_json();
}

QByteArray dumped(const ordered_json &json)
{
    return QByteArray::fromStdString(json.dump());
}

// Elements that are not strings are skipped, so ["r1", 5, "r2"] gives r1 and r2. Anything but an
// array gives an empty list.
QStringList texts(const ordered_json &json)
{
    QStringList out;
    if (json.is_array()) {
        for (const ordered_json &e : json) {
            if (e.is_string())
                out << QString::fromStdString(e.get<std::string>());
        }
    }
    return out;
}

} // namespace

QString LocationWorld::subscriptionTopic()
{
    return QStringLiteral("api/user/%1/subscription").arg(me);
}

// Each step needs the ones before it, and the first that fails sets the error text and ends the
// start. Nothing already started is stopped here.
bool LocationWorld::start()
{
    if (!broker.start()) {
        _error = broker.errorString();
        return false;
    }
    if (!backend.listen()) {
        _error = QStringLiteral("the back end could not listen");
        return false;
    }
    // The routes must be in place before env.start(), because the session may send requests as
    // soon as it runs.
    _routes();
    // Built only now, as the addresses are taken from the running broker and back end.
    const ConnectionInfo info = allServicesAt(backend.baseUrl(), QStringLiteral("127.0.0.1"),
                                              QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port()));
    if (!env.rememberServer(info)) {
        _error = QStringLiteral("the server could not be stored");
        return false;
    }
    // The tokens and the user name are stored before env.start(), so that the session finds a
    // signed-in user and needs no login.
    auto &entries = env.memoryStore->entries;
    entries.insert(QStringLiteral("StorageKey.refreshToken"), QStringLiteral("refresh-1"));
    entries.insert(QStringLiteral("StorageKey.accessToken"), QStringLiteral("access-1"));
    entries.insert(QStringLiteral("StorageKey.username"), me);
    if (!env.start().ok() || !NotificationServiceMgr::instance().isRunning()) {
        _error = QStringLiteral("the session did not start");
        return false;
    }
    // Waits for the program's own subscription, because a broker does not pass an ordinary message
    // on to a client that subscribes after it was published. Without this, a test that publishes
    // right after start() could lose its first message.
    if (!broker.waitForSubscription(subscriptionTopic())) {
        _error = QStringLiteral("the subscription topic was not subscribed");
        return false;
    }
    if (!publisher.connectAndWait(broker)) {
        _error = QStringLiteral("the publisher could not connect");
        return false;
    }
    return true;
}

bool LocationWorld::publish(const QString &topic, const ordered_json &payload)
{
    return publisher.publishAndWait(topic, dumped(payload));
}

// For "r1", "p1" and 0 this sends {"patientId":"p1","updateType":0} to api/locations/r1/patient.
// Only the message goes out: `patients` stays as it is, so a test that expects a new fetch to show
// the change must edit that list too.
bool LocationWorld::publishPatientChange(const QString &locationId, const QString &patientId, int updateType)
{
    return publish(QStringLiteral("api/locations/%1/patient").arg(locationId),
                   ordered_json{{"patientId", patientId.toStdString()}, {"updateType", updateType}});
}

// Replaces the whole topology, so nothing of an earlier one remains. The rooms are numbered from
// 1, and a count of 0 gives a topology without rooms.
void LocationWorld::useSmallTopology(int rooms)
{
    topology = TopologyDto{};
    topology.enterprise = EnterpriseDto{.id = "e1", .name = "General Hospital"};
    topology.facilities.push_back(FacilityDto{.id = "f1", .name = "Main"});
    topology.units.push_back(UnitDto{.id = "u1", .facilityId = "f1", .name = "Ward 1"});
    for (int i = 1; i <= rooms; ++i)
        topology.rooms.push_back(RoomDto{.id = "r" + std::to_string(i), .name = "Room " + std::to_string(i)});
    topology.roles = {
        RoleDto{.id = "e1-nurse", .name = "Nurse", .idOfLocation = "e1", .type = TopologyLocationType::enterprise},
        RoleDto{.id = "f1-nurse", .name = "Nurse", .idOfLocation = "f1", .type = TopologyLocationType::facility},
        RoleDto{.id = "u1-charge", .name = "Charge", .idOfLocation = "u1", .type = TopologyLocationType::unit},
        RoleDto{.id = "u1-nurse", .name = "Nurse", .idOfLocation = "u1", .type = TopologyLocationType::room},
    };
}

void LocationWorld::useTwoUnitTopology()
{
    topology = TopologyDto{};
    topology.enterprise = EnterpriseDto{.id = "e1", .name = "Korimba Health"};
    topology.facilities.push_back(FacilityDto{.id = "f1", .name = "Riverside Hospital"});
    topology.units.push_back(UnitDto{.id = "u1", .facilityId = "f1", .name = "Ward 3 West"});
    topology.units.push_back(UnitDto{.id = "u2", .facilityId = "f1", .name = "Intensive Care"});
    // `id + 1` moves the pointer past the leading "r", so "r301" gets the name "Room 301".
    for (const char *id : {"r301", "r302", "r303"})
        topology.rooms.push_back(RoomDto{.id = id, .name = std::string("Room ") + (id + 1)});
    topology.rooms.push_back(RoomDto{.id = "icu1", .name = "ICU Bed 1"});
    topology.rooms.push_back(RoomDto{.id = "icu2", .name = "ICU Bed 2"});
    // The loop variable is a std::string so that `+` can join the suffix: "u2" gives "u2-nurse",
    // "u2-charge" and "u2-bedside".
    for (const std::string unit : {"u1", "u2"}) {
        topology.roles.push_back(
            RoleDto{.id = unit + "-nurse", .name = "Nurse", .idOfLocation = unit, .type = TopologyLocationType::unit});
        topology.roles.push_back(RoleDto{
            .id = unit + "-charge", .name = "Charge Nurse", .idOfLocation = unit, .type = TopologyLocationType::unit});
        topology.roles.push_back(RoleDto{
            .id = unit + "-bedside", .name = "Bedside Nurse", .idOfLocation = unit, .type = TopologyLocationType::room});
    }
}

// Takes the common list item and sets only its location and active state, so the other fields are
// those of notificationListItem().
ordered_json LocationWorld::listItem(const QString &id, const QString &locationId, int activeState)
{
    ordered_json item = notificationListItem(id);
    item["locId"] = locationId.toStdString();
    item["activeState"] = activeState;
    return item;
}

// The two parts are kept differently. Active notifications go into `notifications` and are read at
// each request, so a test can still edit them, while the history is turned into a fixed answer
// here. The ids start at "a1" and "h1" for every location, so two filled locations share ids.
void LocationWorld::fillLocation(const QString &locationId, int active, int past)
{
    QList<ordered_json> items;
    for (int i = 1; i <= active; ++i)
        items.append(listItem(QStringLiteral("a%1").arg(i), locationId, 0));
    notifications[locationId] = items;
    // Made an array explicitly, so a `past` of 0 answers [] and not null.
    ordered_json history = ordered_json::array();
    for (int i = 1; i <= past; ++i)
        history.push_back({{"id", "h" + std::to_string(i)},
                           {"categoryId", "14"},
                           {"type", 0},
                           {"time", "2024-03-05T08:00:00Z"},
                           {"title", "Past notification " + std::to_string(i)}});
    backend.on("GET", "/history/location/" + locationId.toUtf8(), FakeAnswer::json(QByteArray::fromStdString(history.dump())));
}

AssignedPatientDetailsDto LocationWorld::patient(const QString &patientId, const QString &locationId,
                                                 const QString &firstName, const QString &lastName)
{
    return AssignedPatientDetailsDto{
        .patientId = patientId.toStdString(),
        .patientDetails = PatientDetailsDto{.firstName = firstName.toStdString(), .lastName = lastName.toStdString()},
        .locationId = locationId.toStdString()};
}

int LocationWorld::count(const QByteArray &method, const QByteArray &path) const
{
    return int(backend.requestsTo(method, path).size());
}

// Gives one element per request, in the order requestsTo() lists them. A body that does not parse
// stays in the list as null, so the positions still match the requests.
QList<ordered_json> LocationWorld::bodies(const QByteArray &method, const QByteArray &path) const
{
    QList<ordered_json> out;
    for (const FakeRequest &request : backend.requestsTo(method, path))
        out.append(parsed(request.body));
    return out;
}

// Builds the answer to one request and uses up at most one entry of each list under the key. With
// failures["GET /subscriptions"] = {500, 503}, the next two answers carry these statuses and the
// third is the ordinary one. The delay is applied last and so holds for a refused answer too. Keys
// are labels chosen by the routes: where the path holds an id, the key leaves it out, as in "PUT
// /patient".
FakeAnswer LocationWorld::_answer(const QByteArray &key, const QByteArray &json)
{
    FakeAnswer answer = FakeAnswer::json(json);
    auto failing = failures.find(key);
    if (failing != failures.end() && !failing->isEmpty())
        answer = FakeAnswer::text("refused", failing->takeFirst());
    auto delayed = delays.find(key);
    if (delayed != delays.end() && !delayed->isEmpty())
        answer.after(delayed->takeFirst());
    return answer;
}

// The handlers capture `this`, so the world must stay at its address while the back end can still
// call them.
void LocationWorld::_routes()
{
    // A fixed answer that does not pass through _answer(), so `failures` and `delays` have no
    // effect on it, and `notifications` does not show in it.
    backend.on("GET", "/notifications/my", FakeAnswer::json(userNotificationsAnswer({})));
    backend.on("GET", "/subscriptions", [this](const FakeRequest &) {
        ordered_json list = ordered_json::array();
        for (const auto &[location, role, room] : subscriptions)
            list.push_back({{"locationId", location.toStdString()},
                            {"roleId", role.toStdString()},
                            {"isRoomOrLowerLevel", room}});
        return _answer("GET /subscriptions", dumped(list));
    });
    // Makes the handler for both adding and removing, which differ only in the last step. The
    // inner lambda copies `key` and `add`, because it is called long after this function has
    // returned.
    auto changeSubscriptions = [this](const QByteArray &key, bool add) {
        return [this, key, add](const FakeRequest &request) {
            FakeAnswer answer = _answer(key, "");
            // Leaves before the body is read, so a refused write changes no subscription.
            if (answer.status >= 300)
                return answer;
            const ordered_json body = parsed(request.body);
            for (const ordered_json &s : body.value("subscriptions", ordered_json::array())) {
                const auto entry = std::make_tuple(QString::fromStdString(s.value("locationId", "")),
                                                   QString::fromStdString(s.value("roleId", "")),
                                                   s.value("isRoomOrLowerLevel", false));
                // Location and role alone identify a subscription. Adding u1 with u1-nurse and
                // true over the same pair with false therefore leaves one entry, with true, and a
                // removal works whatever flag it carries.
                subscriptions.removeIf([&](const auto &e) {
                    return std::get<0>(e) == std::get<0>(entry) && std::get<1>(e) == std::get<1>(entry);
                });
                if (add)
                    subscriptions.append(entry);
            }
            answer.body.clear();
            return answer;
        };
    };
    backend.on("PATCH", "/subscriptions/add", changeSubscriptions("PATCH /subscriptions/add", true));
    backend.on("PATCH", "/subscriptions/remove", changeSubscriptions("PATCH /subscriptions/remove", false));
    backend.on("PATCH", "/subscriptions/clear", [this](const FakeRequest &) {
        FakeAnswer answer = _answer("PATCH /subscriptions/clear", "");
        if (answer.status < 300)
            subscriptions.clear();
        return answer;
    });
    // Answers only the parts of the topology whose ids were asked for. Unknown ids are passed
    // over, and the roles are not copied into the answer.
    backend.on("POST", "/topology/myassign", [this](const FakeRequest &request) {
        const QStringList ids = texts(parsed(request.body).value("locationIds", ordered_json::array()));
        auto asked = [&](const std::string &id) { return ids.contains(QString::fromStdString(id)); };
        TopologyDto part;
        if (topology.enterprise && asked(topology.enterprise->id))
            part.enterprise = topology.enterprise;
        for (const auto &f : topology.facilities)
            if (asked(f.id))
                part.facilities.push_back(f);
        for (const auto &u : topology.units)
            if (asked(u.id))
                part.units.push_back(u);
        for (const auto &r : topology.rooms)
            if (asked(r.id))
                part.rooms.push_back(r);
        return _answer("POST /topology/myassign", dumped(part.toJson()));
    });
    // `path` is captured by value, since the loop variable is gone when a request comes. It also
    // forms the key, so the two paths can fail or be delayed separately.
    for (const QByteArray path : {QByteArray("/topology/my"), QByteArray("/topology/settings")})
        backend.on("GET", path, [this, path](const FakeRequest &) {
            return _answer("GET " + path, dumped(topology.toJson()));
        });
    // Every id asked for gets an entry, with an empty list when the world has nothing for it: r1
    // and r9 give {"r1":[...],"r9":[]}.
    backend.on("POST", "/notifications/bylocation", [this](const FakeRequest &request) {
        ordered_json byLocation = ordered_json::object();
        for (const QString &id : texts(parsed(request.body).value("locationIds", ordered_json::array()))) {
            ordered_json list = ordered_json::array();
            for (const ordered_json &item : notifications.value(id))
                list.push_back(item);
            byLocation[id.toStdString()] = list;
        }
        return _answer("POST /notifications/bylocation", dumped({{"locationIdToNotifications", byLocation}}));
    });
    // The body is a bare array of ids here, not an object. Each id ends up in exactly one of the
    // two lists: asked for r1 and r2 with a patient in r1 only, the answer has that patient under
    // "assignments" and r2 under "emptyLocations". Of several patients in one room, the first in
    // `patients` is answered.
    backend.on("POST", "/patient/bylocation", [this](const FakeRequest &request) {
        ordered_json assignments = ordered_json::array();
        ordered_json empty = ordered_json::array();
        for (const QString &id : texts(parsed(request.body))) {
            const auto it = std::find_if(patients.begin(), patients.end(),
                                         [&](const auto &p) { return QString::fromStdString(p.locationId) == id; });
            if (it != patients.end())
                assignments.push_back(it->toJson());
            else
                empty.push_back(id.toStdString());
        }
        return _answer("POST /patient/bylocation", dumped({{"assignments", assignments}, {"emptyLocations", empty}}));
    });
    // Ids run p1, p2 and so on, and a refused request uses none up. Ids a test puts into
    // `patients` by itself are not taken into account, so they should not clash with these.
    backend.on("POST", "/patient/create-and-assign", [this](const FakeRequest &request) {
        FakeAnswer answer = _answer("POST /patient/create-and-assign", "");
        if (answer.status >= 300)
            return answer;
        const ordered_json body = parsed(request.body);
        auto details = PatientDetailsDto::fromJson(body.value("patientDetails", ordered_json::object()));
        AssignedPatientDetailsDto assigned;
        assigned.patientId = "p" + std::to_string(_nextPatient++);
        // Details that cannot be read leave the default ones; the patient is stored all the same.
        if (details)
            assigned.patientDetails = details.value();
        assigned.locationId = body.value("locationId", "");
        if (body.contains("notificationProfileId") && body["notificationProfileId"].is_string())
            assigned.notificationProfileId = body["notificationProfileId"].get<std::string>();
        // Appended without removing a patient already in the room. The earlier one stays first and
        // so remains the one /patient/bylocation answers.
        patients.append(assigned);
        // The answer was made as JSON, but the new id goes out as bare text, so the body and the
        // content type are both replaced.
        answer.body = QByteArray::fromStdString(assigned.patientId);
        answer.headers = {{"Content-Type", "text/plain"}};
        return answer;
    });
    backend.on("POST", "/config/profiles/specific", [this](const FakeRequest &request) {
        ordered_json list = ordered_json::array();
        // A profile without an entry in `profileNames` is named by its id, so "prof-b" is answered
        // with the name "prof-b".
        for (const QString &id : texts(parsed(request.body).value("profileIds", ordered_json::array())))
            list.push_back({{"id", id.toStdString()}, {"name", profileNames.value(id, id).toStdString()}});
        return _answer("POST /config/profiles/specific", dumped(list));
    });
    // Serves the paths that hold an id and so cannot be registered as fixed text. The decoded path
    // is split at the slashes: /config/location/r1/profiles gives four parts, with the id in
    // parts[2]. One key covers all ids of a route, so a failure set for "GET /topology/myunit"
    // hits the next request for any unit. The topology answer is the whole topology, whichever id
    // was asked for.
    backend.setFallback([this](const FakeRequest &request) {
        const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(request.path));
        const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // GET /config/location/<id>/profiles
        if (request.method == "GET" && parts.size() == 4 && parts[0] == QLatin1String("config")
            && parts[1] == QLatin1String("location")) {
            ordered_json definitions = ordered_json::array();
            for (const QString &id : roomProfileIds)
                definitions.push_back({{"locationId", parts[2].toStdString()},
                                       {"notificationProfileId", id.toStdString()},
                                       {"abstractRoleToRealRoleMapping", ordered_json::object()}});
            // The default profile is fixed and does not follow `roomProfileIds`.
            return _answer("GET /config/location/profiles",
                           dumped({{"locationId", parts[2].toStdString()},
                                   {"defaultProfileId", "prof-a"},
                                   {"hidePersonalData", false},
                                   {"profileDefinitions", definitions}}));
        }
        // GET /topology/myfacility/<id>, /topology/myunit/<id>
        if (request.method == "GET" && parts.size() == 3 && parts[0] == QLatin1String("topology"))
            return _answer("GET /topology/" + parts[1].toUtf8(), dumped(topology.toJson()));
        // PUT /patient/<id>
        if (request.method == "PUT" && parts.size() == 2 && parts[0] == QLatin1String("patient")) {
            FakeAnswer answer = _answer("PUT /patient", "");
            if (answer.status >= 300)
                return answer;
            const ordered_json body = parsed(request.body);
            auto details = PatientDetailsDto::fromJson(body.value("patientDetails", ordered_json::object()));
            // Only the details are replaced; room and profile stay. An unknown patient or
            // unreadable details change nothing, and the answer is still a success.
            for (auto &p : patients) {
                if (QString::fromStdString(p.patientId) == parts[1] && details)
                    p.patientDetails = details.value();
            }
            answer.body.clear();
            return answer;
        }
        // DELETE /patient/<id>/assignment?locationId=<room>
        if (request.method == "DELETE" && parts.size() == 3 && parts[0] == QLatin1String("patient")) {
            FakeAnswer answer = _answer("DELETE /patient", "");
            if (answer.status >= 300)
                return answer;
            // Removes every record with the patient's id. The room in the query is not consulted,
            // so a patient listed in two rooms leaves both.
            patients.removeIf([&](const auto &p) { return QString::fromStdString(p.patientId) == parts[1]; });
            answer.body.clear();
            return answer;
        }
        return FakeAnswer::text("not here", 404);
    });
}

} // namespace testsupport
