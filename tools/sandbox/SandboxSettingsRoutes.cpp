/*
 * Answers the HTTP routes for announcements and notification settings, and publishes announcements
 * and service reports for the sandbox's text commands. A settings handler checks the location or
 * the body, works on a copy of the held settings, writes that copy back and then publishes it as
 * JSON, so listeners get the state that a following GET returns. Both commands run through
 * runSettingsCommand, which hands over to sendAnnouncement or reportService and turns their result
 * into a reply. The settings and announcements live in _settings, while _data decides which
 * locations exist and _configuration which profiles do.
 */
#include "SandboxServer.h"

#include "api/wire/HealthMonitorRecords.h"
#include "api/wire/WireJson.h"

#include <iterator>

// Announcements, location notification settings, the system-wide notification
// settings and reports of the pipeline's services. Changes are told on the topics
// the server uses, so the program reloads what it shows.

namespace {

using nlohmann::ordered_json;

// Gives nothing when the body is not valid JSON. Valid JSON of another shape, such as [] or 5,
// still comes back, so the caller has to check for an object itself.
std::optional<ordered_json> jsonOf(const SandboxRequest &request)
{
    auto json = WireJson::parse(std::string_view(request.body.constData(), std::size_t(request.body.size())));
    if (!json)
        return std::nullopt;
    return std::move(json.value());
}

// For unit-3w this gives api/config/locations/unit-3w. The handlers that change a location publish
// its complete settings there, not just the part that changed.
QString locationConfigTopic(const QString &locationId)
{
    return QStringLiteral("api/config/locations/%1").arg(locationId);
}

const QString systemSettingsTopic = QStringLiteral("api/config/notificationsettings");

// Turns a typed name into its enum value by comparing it with each member's name, case included.
// The cast relies on the members being numbered by their position in the traits table.
template <class E>
std::optional<E> memberNamed(const QString &name)
{
    // Starting at 1 leaves out the member with value 0, so its name gives nothing, just as an
    // unknown name does.
    for (std::size_t i = 1; i < std::size(WireEnumTraits<E>::members); ++i) {
        const E e = static_cast<E>(i);
        if (QString::fromStdString(WireEnum<E>::memberName(e)) == name)
            return e;
    }
    return std::nullopt;
}

} // namespace

// Returns a copy of the held settings. Changing the result has no effect on later reads until the
// caller assigns it back through _settings.locationSettings().
LocationNotificationSettingDto SandboxServer::locationSettingsOf(const std::string &locationId)
{
    // First read: the location implements the default profile, its roles mapped by name.
    ordered_json mapping = ordered_json::object();
    // Roles that share a name gather under one key: two roles called Nurse with ids a and b become
    // {"Nurse": ["a", "b"]}. The first push_back turns the new null entry into an array.
    for (const RoleDto &role : _data.rolesOf(locationId))
        mapping[role.name].push_back(role.id);
    const LocationNotificationSettingDto fresh{
        .locationId = locationId,
        .defaultProfileId = "profile-default",
        .hidePersonalData = false,
        .profileDefinitions = {LocationNotificationRoleSettingDto{
            .locationId = locationId,
            .notificationProfileId = "profile-default",
            .abstractRoleToRealRoleMapping = WireJsonObject(std::move(mapping))}}};
    // The fresh settings are built on every call, but they count only for a location that has none
    // held yet. Later calls get the held ones, with the changes made since.
    return _settings.locationSettings(locationId, fresh);
}

void SandboxServer::addSettingsRoutes()
{
    constexpr bool token = true;
    // The handlers capture this by value, so they do not depend on a local of this function after
    // it has returned.
    const auto unknownLocation = [] { return SandboxResponse::text("Unknown location", 404); };

    // The part of the path matched by * arrives in args, in path order. Where a pattern has two,
    // args[0] is the location and args[1] the profile.
    route("GET", QStringLiteral("/public/announcements/*"), token,
          [this, unknownLocation](const SandboxRequest &, const QStringList &args) {
              const std::string id = args[0].toStdString();
              if (!_data.isLocation(id))
                  return unknownLocation();
              return SandboxResponse::json(jsonList(_settings.announcementsOf(id)));
          });

    route("GET", QStringLiteral("/config/location/*/profiles"), token,
          [this, unknownLocation](const SandboxRequest &, const QStringList &args) {
              const std::string id = args[0].toStdString();
              if (!_data.isLocation(id))
                  return unknownLocation();
              return SandboxResponse::json(locationSettingsOf(id).toJson());
          });
    route("PUT", QStringLiteral("/config/location/*/profiles"), token,
          [this, unknownLocation](const SandboxRequest &r, const QStringList &args) {
              const std::string id = args[0].toStdString();
              if (!_data.isLocation(id))
                  return unknownLocation();
              // A body that cannot be read as the record ends with 400 before anything is looked
              // up or changed.
              auto definition = LocationNotificationRoleSettingDto::fromJsonText(
                  std::string_view(r.body.constData(), std::size_t(r.body.size())));
              if (!definition)
                  return SandboxResponse::text("Expected a LocationNotificationRoleSettingDto", 400);
              LocationNotificationRoleSettingDto wanted = std::move(definition).value();
              // The profile must be known to the configuration. Otherwise the location would
              // implement an id that the profile routes cannot resolve.
              if (!_configuration.profileSettings(wanted.notificationProfileId))
                  return SandboxResponse::text("Unknown profile", 404);
              // The location in the path wins over the one in the body, so a definition cannot be
              // filed under one location while naming another.
              wanted.locationId = id;
              LocationNotificationSettingDto settings = locationSettingsOf(id);
              SandboxSettingsData::putProfile(settings, wanted);
              // A location without a default takes the profile just added. An existing default
              // stays, even when another profile is put.
              if (settings.defaultProfileId.empty())
                  settings.defaultProfileId = wanted.notificationProfileId;
              // The argument only serves a location with nothing held. The assignment is what
              // replaces settings that are already there, so both uses of the variable are needed.
              _settings.locationSettings(id, settings) = settings;
              publishJson(locationConfigTopic(args[0]), settings.toJson());
              return SandboxResponse::empty();
          });
    // Makes a profile the location's default. The path says everything, so the request body is not
    // read. The profile has to be implemented by the location already; this route does not add it.
    route("PATCH", QStringLiteral("/config/location/*/profiles/*"), token,
          [this, unknownLocation](const SandboxRequest &, const QStringList &args) {
              const std::string id = args[0].toStdString();
              if (!_data.isLocation(id))
                  return unknownLocation();
              LocationNotificationSettingDto settings = locationSettingsOf(id);
              if (!SandboxSettingsData::implements(settings, args[1].toStdString()))
                  return SandboxResponse::text("The location does not implement this profile", 404);
              settings.defaultProfileId = args[1].toStdString();
              _settings.locationSettings(id, settings) = settings;
              publishJson(locationConfigTopic(args[0]), settings.toJson());
              return SandboxResponse::empty();
          });
    route("DELETE", QStringLiteral("/config/location/*/profiles/*"), token,
          [this, unknownLocation](const SandboxRequest &, const QStringList &args) {
              const std::string id = args[0].toStdString();
              if (!_data.isLocation(id))
                  return unknownLocation();
              LocationNotificationSettingDto settings = locationSettingsOf(id);
              // Removal works on the local copy. When the profile is not there, the handler
              // returns before the write back, so nothing is stored or published.
              if (!SandboxSettingsData::removeProfile(settings, args[1].toStdString()))
                  return SandboxResponse::text("The location does not implement this profile", 404);
              _settings.locationSettings(id, settings) = settings;
              publishJson(locationConfigTopic(args[0]), settings.toJson());
              return SandboxResponse::empty();
          });

    route("GET", QStringLiteral("/config/notificationsettings"), token, [this](const SandboxRequest &, const QStringList &) {
        return SandboxResponse::json(_settings.systemSettings().toJson());
    });
    route("PATCH", QStringLiteral("/config/notificationsettings"), token,
          [this](const SandboxRequest &r, const QStringList &) {
              const auto body = jsonOf(r);
              const char *keys[] = {"notificationTtl", "notDeliveredEscalationTimePeriod", "maxRestartTimeForRecovery"};
              bool valid = body && body->is_object();
              // Once valid is false the && skips the rest, so body is not dereferenced when
              // parsing failed. All three keys are required although this is a PATCH, and each
              // must be an integer: 24 passes, 24.0 and "24" do not.
              for (const char *key : keys)
                  valid = valid && body->contains(key) && body->at(key).is_number_integer();
              if (!valid)
                  return SandboxResponse::text("Expected a NotificationSystemSettingsUpdateDto", 400);
              _settings.setSystemSettings(NotificationSystemSettingsUpdateDto{
                  .notificationTtl = body->at(keys[0]).get<std::int64_t>(),
                  .notDeliveredEscalationTimePeriod = body->at(keys[1]).get<std::int64_t>(),
                  .maxRestartTimeForRecovery = body->at(keys[2]).get<std::int64_t>()});
              // Publishes what the store now returns, in the response record's form, rather than
              // echoing the request.
              publishJson(systemSettingsTopic, _settings.systemSettings().toJson());
              return SandboxResponse::empty();
          });
}

// Stores the announcement and tells listeners about it. Gives nothing, and publishes nothing, for
// a location without a board.
std::optional<PublicAnnouncementItemDto> SandboxServer::sendAnnouncement(const QString &locationId,
                                                                        const QString &title, const QString &message)
{
    const std::string id = locationId.toStdString();
    const SandboxSettingsData::Board *board = _settings.board(id);
    const auto item = _settings.addAnnouncement(id, title.toStdString(), message.toStdString());
    if (!board || !item)
        return std::nullopt;
    // The notification carries the id, time, title and category of the stored item, so the two can
    // be matched. The message text is not part of it.
    const MyNotificationDto notification{.id = item->id,
                                         .time = item->time,
                                         .title = item->title,
                                         .type = NotificationType::simpletext,
                                         .locId = board->locationId,
                                         .loc = board->name,
                                         .locType = board->type,
                                         .cat = item->categoryId};
    // The topic holds the wire value of the board's type and then the location id. If that value
    // were 2, unit-3w would be told on public/locations/2/unit-3w.
    publishJson(QStringLiteral("public/locations/%1/%2")
                    .arg(*WireEnum<LocationType>::wireValue(board->type))
                    .arg(locationId),
                notification.toJson());
    return item;
}

// A start is an event and goes to the system topic, while up and down are connection states and go
// to conn_status. An unknown service or change returns false with nothing published.
bool SandboxServer::reportService(const QString &service, const QString &change)
{
    const std::optional<SystemServiceType> type = memberNamed<SystemServiceType>(service);
    if (!type)
        return false;
    if (change == QLatin1String("started")) {
        publishJson(QStringLiteral("system"),
                    ServiceStatusUpdateDto{.service = *type, .updateType = SystemServiceUpdateType::started}.toJson());
        return true;
    }
    const std::optional<SystemServiceConnectionStateTypes> state =
        change == QLatin1String("down")  ? std::optional(SystemServiceConnectionStateTypes::disconnected)
        : change == QLatin1String("up") ? std::optional(SystemServiceConnectionStateTypes::connected)
                                         : std::nullopt;
    if (!state)
        return false;
    // The record takes a list of statuses. Only the reported service is in it, so the message says
    // nothing about the others.
    publishJson(QStringLiteral("conn_status"),
                NotificationPipelineStatusDto{.serviceStatuses = {ServiceConnectionStateDto{.service = *type,
                                                                                            .state = *state}}}
                    .toJson());
    return true;
}

QString SandboxServer::settingsCommandHelp()
{
    return QStringLiteral(
        "  announce LOCATION_ID TITLE [MESSAGE...]   post a public announcement (fac-1, unit-3w)\n"
        "  service NAME down|up|started   report a pipeline service (notificationservice, topology, ...)\n");
}

// Nothing means that the command is not one of these two, so the caller can tell it from a handled
// one. A string is the reply to show, and that includes usage errors.
std::optional<QString> SandboxServer::runSettingsCommand(const QString &command, const QStringList &words)
{
    if (command == QLatin1String("announce")) {
        if (words.size() < 2)
            return QStringLiteral("Usage: announce LOCATION_ID TITLE [MESSAGE...]");
        // The title is the second word alone and the rest is the message: unit-3w, Drill, at, noon
        // gives the title Drill and the message "at noon". With only two words the message is
        // empty.
        const QString message = words.mid(2).join(QLatin1Char(' '));
        const auto sent = sendAnnouncement(words[0], words[1], message);
        // Passing both values in one arg() call fills the places in a single pass, so a title
        // containing %2 is shown as typed.
        return sent ? QStringLiteral("Announced \"%1\" at %2.").arg(words[1], words[0])
                    : QStringLiteral("%1 has no announcement board (fac-1, unit-3w).").arg(words[0]);
    }
    if (command == QLatin1String("service")) {
        // The size is tested first, so the words are read only when there are exactly two. The
        // report itself is sent from within this condition.
        if (words.size() != 2 || !reportService(words[0], words[1]))
            return QStringLiteral("Usage: service NAME down|up|started, NAME one of mqtt, notificationservice, nats, "
                                  "unifiedconsumer, resource, topology, usermanagement, patientmanagement, "
                                  "notificationhistory");
        return QStringLiteral("Reported %1 %2.").arg(words[0], words[1]);
    }
    return std::nullopt;
}
