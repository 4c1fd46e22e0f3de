/*
 * Serves the lookup of one notification and the requests that admit, edit or discharge a patient.
 * Each patient route parses its input, lets _data make the change and only on success calls
 * patientChanged, which hands the MQTT message on before the HTTP answer is returned. A subscriber
 * may therefore learn of a change before the caller has its reply.
 */
#include "SandboxServer.h"

#include "SandboxMqttPublisher.h"

#include "api/wire/WireJson.h"

// One notification's list entry, and the patients of locations: admissions,
// changes and discharges are told on "api/locations/<id>/patient", as the
// server does, so the screens that follow a location reload its patient.

namespace {

using nlohmann::ordered_json;

// locationId is filled only when patientRequestOf is called with withLocation, and a request
// returned from such a call always has it, so the admission route dereferences it without a check.
// An unset profileId covers an absent, null, empty or non-text value.
struct PatientRequest
{
    PatientDetailsDto details;
    std::optional<std::string> locationId;
    std::optional<std::string> profileId;
};

// {"patientDetails": PatientDetailsDto, "locationId"?, "notificationProfileId"?: text or null}.
std::optional<PatientRequest> patientRequestOf(const SandboxRequest &request, bool withLocation)
{
    auto parsed = WireJson::parse(std::string_view(request.body.constData(), std::size_t(request.body.size())));
    if (!parsed || !parsed.value().is_object() || !parsed.value().contains("patientDetails"))
        return std::nullopt;
    const ordered_json &body = parsed.value();
    auto details = PatientDetailsDto::fromJson(body.at("patientDetails"));
    if (!details)
        return std::nullopt;
    PatientRequest out{.details = std::move(details).value(), .locationId = std::nullopt, .profileId = std::nullopt};
    if (withLocation) {
        // Presence and type are tested first because at() throws for a missing key and
        // get<std::string>() for a value that is not text. A bad body thus ends as a 400 answer
        // and not as an exception.
        if (!body.contains("locationId") || !body.at("locationId").is_string())
            return std::nullopt;
        out.locationId = body.at("locationId").get<std::string>();
    }
    // Unlike locationId, a value of the wrong type is passed over and does not fail the request.
    // The type test must come before get_ref, which throws on anything but a string.
    if (body.contains("notificationProfileId") && body.at("notificationProfileId").is_string() &&
        !body.at("notificationProfileId").get_ref<const std::string &>().empty())
        out.profileId = body.at("notificationProfileId").get<std::string>();
    return out;
}

} // namespace

void SandboxServer::addLocationRoutes()
{
    constexpr bool token = true;

    route("GET", QStringLiteral("/notifications/*"), token, [this](const SandboxRequest &, const QStringList &args) {
        const auto item = _data.notificationItem(args[0].toStdString());
        if (!item)
            return SandboxResponse::text("Unknown notification", 404);
        return SandboxResponse::json(item->toJson());
    });

    route("POST", QStringLiteral("/patient/create-and-assign"), token, [this](const SandboxRequest &r, const QStringList &) {
        const auto request = patientRequestOf(r, true);
        if (!request)
            return badRequest("Expected {\"patientDetails\", \"locationId\", \"notificationProfileId\"}");
        std::string patientId;
        // The failing results return from inside the switch, so the code after it runs for an
        // admitted patient only. patientId is an out argument that the admission fills; it is
        // announced on the topic and then sent back as plain text.
        switch (_data.admitPatient(*request->locationId, request->details, request->profileId, patientId)) {
        case SandboxDemoData::AdmitResult::unknownLocation:
            return SandboxResponse::text("Unknown location", 404);
        case SandboxDemoData::AdmitResult::occupied:
            return SandboxResponse::text("The location already has a patient", 409);
        case SandboxDemoData::AdmitResult::admitted:
            break;
        }
        patientChanged(*request->locationId, patientId, LocationPatientUpdateType::assign);
        return SandboxResponse::text(utf8(patientId));
    });

    route("PUT", QStringLiteral("/patient/*"), token, [this](const SandboxRequest &r, const QStringList &args) {
        const auto request = patientRequestOf(r, false);
        if (!request)
            return badRequest("Expected {\"patientDetails\", \"notificationProfileId\"}");
        const std::string patientId = args[0].toStdString();
        // The request names no location, so updatePatient returns the one whose topic has to be
        // told. An empty result means no such patient, and nothing is published.
        const auto location = _data.updatePatient(patientId, request->details, request->profileId);
        if (!location)
            return SandboxResponse::text("Unknown patient", 404);
        patientChanged(*location, patientId, LocationPatientUpdateType::update);
        return SandboxResponse::empty();
    });

    route("DELETE", QStringLiteral("/patient/*/assignment"), token, [this](const SandboxRequest &r, const QStringList &args) {
        // An absent key gives an empty string, so a missing and an empty locationId are refused
        // alike. FullyDecoded turns escapes such as "%2F" back into their characters before the id
        // is compared.
        const QString locationId = r.query.queryItemValue(QStringLiteral("locationId"), QUrl::FullyDecoded);
        if (locationId.isEmpty())
            return badRequest("Expected the query locationId");
        const std::string patientId = args[0].toStdString();
        const auto location = _data.dischargePatient(patientId, locationId.toStdString());
        if (!location)
            return SandboxResponse::text("The patient is not at this location", 404);
        patientChanged(*location, patientId, LocationPatientUpdateType::discharge);
        return SandboxResponse::empty();
    });
}

// Publishes once for each location that withParents lists, so a screen following a parent hears of
// it too. The current location is preferred, and locId is used when there is none. The payload is
// the bare id, not JSON, and without a publisher nothing is sent.
void SandboxServer::notificationAddedAtLocations(const MyNotificationDto &notification)
{
    if (!_publisher)
        return;
    for (const std::string &location : _data.withParents(notification.currentLocId.value_or(notification.locId))) {
        _publisher->publish(QStringLiteral("api/locations/%1/notification/new").arg(QString::fromStdString(location)),
                            utf8(notification.id));
    }
}

// Tells the topic of this one location only, whereas a new notification also goes to the parents.
// Call it after _data has changed, since a client that reloads on the message must find the new
// state.
void SandboxServer::patientChanged(const std::string &locationId, const std::string &patientId,
                                   LocationPatientUpdateType type)
{
    note(QString::fromStdString(WireEnum<LocationPatientUpdateType>::memberName(type)) +
         QStringLiteral(" at ") + QString::fromStdString(locationId));
    publishJson(QStringLiteral("api/locations/%1/patient").arg(QString::fromStdString(locationId)),
                MqttLocationPatientUpdateDto{.patientId = patientId, .updateType = type}.toJson());
}
