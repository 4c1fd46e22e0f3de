/*
 * Keeps the whole demo world in memory and answers queries by filtering its lists. The constructor
 * fills places first and derives the roles from them; locations refer to each other by id, so
 * scopes are found by following parent ids. A new notification is stored twice under one id: as a
 * list entry that status changes move or drop, and as the sent record that is replayed while its
 * entry is still pending. Subscriptions decide the suffix of notification ids at the moment they
 * are made. Sound edits pass one gate that checks the lock and raises the revision of the set.
 */
#include "SandboxDemoData.h"

#include "api/wire/WireBase64.h"

#include <QDateTime>
#include <QFile>
#include <QUuid>

#include <algorithm>

namespace {

// A resource that cannot be opened gives an empty string, so the sound stays listed but has no
// data. Building the string with an explicit size keeps zero bytes, which WAV data contains.
std::string resourceBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// The clock gives milliseconds; the factor 1000 makes microseconds of them.
WireDateTime now()
{
    return WireDateTime::utc(QDateTime::currentMSecsSinceEpoch() * 1000);
}

template <class T>
bool contains(const std::vector<T> &list, const T &value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The category id of nurse calls.
const std::string kNurseCallCategory = std::to_string(*WireEnum<NotificationCategoryType>::wireValue(
    NotificationCategoryType::nursecall));

} // namespace

SandboxDemoData::SandboxDemoData()
{
    _sounds = {
        {1, "Default Alert", resourceBytes(QStringLiteral(":/sandbox/sound/alert.wav")), 1, true},
        {2, "Rising Chime", resourceBytes(QStringLiteral(":/sandbox/sound/chime.wav")), 1, false},
    };
    // Every parent must stand before its children, because withChildren reads this list once: a
    // room placed ahead of its unit would be missing from the facility's scope. The empty parent
    // id of the enterprise is what ends the upward walk in withParents.
    _places = {
        {"ent-1", "Korimba Health", LocationType::enterprise, ""},
        {"fac-1", "Riverside Hospital", LocationType::facility, "ent-1"},
        {"unit-3w", "Ward 3 West", LocationType::unit, "fac-1"},
        {"unit-icu", "Intensive Care", LocationType::unit, "fac-1"},
        {"room-301", "Room 301", LocationType::room, "unit-3w"},
        {"room-302", "Room 302", LocationType::room, "unit-3w"},
        {"room-303", "Room 303", LocationType::room, "unit-3w"},
        {"room-icu-1", "ICU Bed 1", LocationType::room, "unit-icu"},
        {"room-icu-2", "ICU Bed 2", LocationType::room, "unit-icu"},
    };
    // Role ids are built from the place id. Each unit gets three roles and each room one, so the
    // two units and five rooms above give 11. For unit-3w they are unit-3w-nurse, unit-3w-charge
    // and unit-3w-bedside. The enterprise and the facility get none.
    for (const Place &p : _places) {
        if (p.type != LocationType::unit && p.type != LocationType::room)
            continue;
        const auto type = wireEnumConvert<TopologyLocationType>(p.type);
        _roles.push_back(RoleDto{.id = p.id + "-nurse", .name = "Nurse", .idOfLocation = p.id, .type = type,
                                 .isFullAccess = false});
        if (p.type == LocationType::unit) {
            _roles.push_back(RoleDto{.id = p.id + "-charge", .name = "Charge Nurse", .idOfLocation = p.id,
                                     .type = type, .isFullAccess = true});
            // Followed at the unit's rooms: the topology screen shows it under each room.
            _roles.push_back(RoleDto{.id = p.id + "-bedside", .name = "Bedside Nurse", .idOfLocation = p.id,
                                     .type = TopologyLocationType::room, .isFullAccess = false});
        }
    }
    // At most one patient per location; admitPatient keeps it so, and the name lookups for
    // notifications count on it.
    _patients = {
        AssignedPatientDetailsDto{
            .patientId = "p-1001",
            .patientDetails = PatientDetailsDto{.firstName = "Jane", .lastName = "Doe",
                                                .dateOfBirth = WireDateTime::fromCivil(1956, 4, 12, 0, 0, 0, 0, true),
                                                .mrn = "MRN-1001"},
            .locationId = "room-301",
        },
        AssignedPatientDetailsDto{
            .patientId = "p-1002",
            .patientDetails = PatientDetailsDto{.firstName = "John", .lastName = "Smith",
                                                .dateOfBirth = WireDateTime::fromCivil(1971, 11, 3, 0, 0, 0, 0, true),
                                                .mrn = "MRN-1002"},
            .locationId = "room-icu-1",
        },
    };
    // The role ids must match those generated above. These entries also set the level suffix of
    // new notification ids: room-301 is followed itself, room-302 only through its unit, and the
    // intensive care rooms not at all.
    _subscriptions = {
        LocationRoleSubscriptionDataDto{.locationId = "unit-3w", .roleId = "unit-3w-nurse", .isRoomOrLowerLevel = false},
        LocationRoleSubscriptionDataDto{.locationId = "room-301", .roleId = "room-301-nurse", .isRoomOrLowerLevel = true},
    };
}

// Returns null for an unknown id. The pointer goes into _places and holds only while that vector
// is unchanged.
const SandboxDemoData::Place *SandboxDemoData::place(const std::string &id) const
{
    const auto it = std::find_if(_places.begin(), _places.end(), [&](const Place &p) { return p.id == id; });
    return it == _places.end() ? nullptr : &*it;
}

bool SandboxDemoData::isLocation(const std::string &locationId) const
{
    return place(locationId) != nullptr;
}

// The result starts with the id itself, whether it is known or not. For unit-3w it is unit-3w,
// room-301, room-302, room-303.
std::vector<std::string> SandboxDemoData::withChildren(const std::string &id) const
{
    std::vector<std::string> out{id};
    // Places are listed parents first, so one pass finds every descendant.
    for (const Place &p : _places) {
        // Tests against the growing result, not just the starting id. For fac-1, room-301 is taken
        // because unit-3w was added earlier in the same pass.
        if (contains(out, p.parentId))
            out.push_back(p.id);
    }
    return out;
}

TopologyDto SandboxDemoData::topology() const
{
    std::vector<std::string> all;
    for (const Place &p : _places)
        all.push_back(p.id);
    return topologyOf(all);
}

// An unknown location gives an empty topology, not an error, since topologyOf picks only from
// known places and roles.
TopologyDto SandboxDemoData::topologyBelow(const std::string &locationId) const
{
    return topologyOf(withChildren(locationId));
}

// Walks the stored places rather than the given ids, so the answer keeps the stored order, and
// repeated or unknown ids add nothing.
TopologyDto SandboxDemoData::topologyOf(const std::vector<std::string> &locationIds) const
{
    TopologyDto out;
    for (const Place &p : _places) {
        if (!contains(locationIds, p.id))
            continue;
        switch (p.type) {
        case LocationType::enterprise: out.enterprise = EnterpriseDto{.id = p.id, .name = p.name}; break;
        case LocationType::facility: out.facilities.push_back(FacilityDto{.id = p.id, .name = p.name}); break;
        case LocationType::unit:
            out.units.push_back(UnitDto{.id = p.id, .facilityId = p.parentId, .name = p.name});
            break;
        case LocationType::room: out.rooms.push_back(RoomDto{.id = p.id, .name = p.name}); break;
        case LocationType::swaggerGeneratedUnknown: break;
        }
    }
    // Matches the location that owns the role, not the role's type. The bedside role of unit-3w is
    // of type room, yet it comes with the unit and not with room-301.
    for (const RoleDto &r : _roles) {
        if (contains(locationIds, r.idOfLocation))
            out.roles.push_back(r);
    }
    return out;
}

// Looks at this one location only: room-301 gives just room-301-nurse, without the roles of its
// unit.
std::vector<RoleDto> SandboxDemoData::rolesOf(const std::string &locationId) const
{
    std::vector<RoleDto> out;
    for (const RoleDto &r : _roles) {
        if (r.idOfLocation == locationId)
            out.push_back(r);
    }
    return out;
}

std::vector<LocationIdAndTypeDto> SandboxDemoData::announcementLocations() const
{
    // The demo user follows the announcements of the ward.
    return {LocationIdAndTypeDto{.id = "unit-3w", .type = TopologyLocationType::unit}};
}

// Location and role together are the key. isRoomOrLowerLevel is left out, so an entry that differs
// only there counts as the same subscription.
bool SandboxDemoData::sameSubscription(const LocationRoleSubscriptionDataDto &a, const LocationRoleSubscriptionDataDto &b)
{
    return a.locationId == b.locationId && a.roleId == b.roleId;
}

std::vector<LocationRoleSubscriptionDataDto>
SandboxDemoData::addSubscriptions(const std::vector<LocationRoleSubscriptionDataDto> &list)
{
    std::vector<LocationRoleSubscriptionDataDto> added;
    for (const auto &s : list) {
        // Checks the set as it grows, so a pair that occurs twice in the list is added and
        // reported once.
        const bool known = std::any_of(_subscriptions.begin(), _subscriptions.end(),
                                       [&](const auto &e) { return sameSubscription(e, s); });
        if (!known) {
            _subscriptions.push_back(s);
            added.push_back(s);
        }
    }
    return added;
}

std::vector<LocationRoleSubscriptionDataDto>
SandboxDemoData::removeSubscriptions(const std::vector<LocationRoleSubscriptionDataDto> &list)
{
    std::vector<LocationRoleSubscriptionDataDto> removed;
    for (const auto &s : list) {
        const auto it = std::find_if(_subscriptions.begin(), _subscriptions.end(),
                                     [&](const auto &e) { return sameSubscription(e, s); });
        if (it != _subscriptions.end()) {
            // Copies the stored entry before the erase, which invalidates the iterator. A repeated
            // pair finds nothing the second time and is not reported again.
            removed.push_back(*it);
            _subscriptions.erase(it);
        }
    }
    return removed;
}

// True only when there was something to clear, so a second call in a row returns false.
bool SandboxDemoData::clearSubscriptions()
{
    const bool had = !_subscriptions.empty();
    _subscriptions.clear();
    return had;
}

UserNotificationsResponseDto SandboxDemoData::userNotifications() const
{
    return UserNotificationsResponseDto{.associatedNotifications = _active, .acceptedNotifications = _accepted};
}

// Every asked id becomes a key, with an empty array when nothing is there. One notification can
// appear under several keys: one at room-301 is listed for unit-3w as well when both are asked.
// Active entries come before accepted ones.
NotificationsForLocationsResponseDto SandboxDemoData::notificationsOf(const std::vector<std::string> &locationIds) const
{
    nlohmann::ordered_json byLocation = nlohmann::ordered_json::object();
    for (const std::string &id : locationIds) {
        const std::vector<std::string> scope = withChildren(id);
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const auto *list : {&_active, &_accepted}) {
            for (const NotificationListItemDto &n : *list) {
                // A current location, when set, takes the place of the original one. applyStatus
                // and historyOf use the same rule, so all three agree on where a notification is.
                if (contains(scope, n.currentLocId.value_or(n.locId)))
                    items.push_back(n.toJson());
            }
        }
        byLocation[id] = std::move(items);
    }
    return NotificationsForLocationsResponseDto{.locationIdToNotifications = WireJsonObject(std::move(byLocation))};
}

// Searches each asked id with its descendants on its own. A location goes to emptyLocations only
// when its whole scope has no patient: at start unit-3w counts as occupied through room-301, while
// room-302 is empty.
LocationAssignmentsResponseDto SandboxDemoData::patientsOf(const std::vector<std::string> &locationIds) const
{
    LocationAssignmentsResponseDto out;
    for (const std::string &id : locationIds) {
        bool any = false;
        for (const std::string &inside : withChildren(id)) {
            for (const auto &a : _patients) {
                if (a.locationId == inside) {
                    out.assignments.push_back(a);
                    any = true;
                }
            }
        }
        if (!any)
            out.emptyLocations.push_back(id);
    }
    return out;
}

// An unknown location returns before any state changes. Otherwise the full record and the shorter
// list entry are made from the same values, and the shared id lets alerting and applyStatus tie
// them together.
std::optional<MyNotificationDto> SandboxDemoData::newNotification(const SandboxDemoNotificationRequest &request)
{
    const std::string locationId = request.locationId.isEmpty() ? "room-301" : request.locationId.toStdString();
    const Place *where = place(locationId);
    if (!where)
        return std::nullopt;
    ++_sent;
    // Stays none when nobody is admitted at exactly this location; a patient in a room is not used
    // for a notification at its unit.
    std::optional<std::string> patient;
    for (const auto &a : _patients) {
        if (a.locationId == locationId)
            patient = a.patientDetails.firstName.value_or("") + " " + a.patientDetails.lastName;
    }
    const int priority = request.priority.value_or(5);
    const MyNotificationDto notification{
        .id = userNotificationId(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), where->id),
        .time = now(),
        .title = request.title.isEmpty() ? "Nurse call" : request.title.toStdString(),
        .type = NotificationType::simpletext,
        .locId = where->id,
        .loc = where->name,
        .locType = where->type,
        .name = patient,
        .cat = request.categoryId.empty() ? kNurseCallCategory : request.categoryId,
        .level = 1,
        .alert = MyNotificationAlertSettingsDto{
            .priority = priority,
            .tone = request.sound,
            .minVol = request.minVolume,
            .vibrate = request.vibrate,
            .mode = request.fullscreen ? NotificationDisplayMode::fullscreen : NotificationDisplayMode::banner,
            .wakeUp = request.fullscreen,
        },
    };
    // Starts as pending, which alerting requires. No current location is set, so readers fall back
    // to locId.
    _active.push_back(NotificationListItemDto{
        .id = notification.id,
        .catId = notification.cat,
        .type = notification.type,
        .time = notification.time,
        .title = notification.title,
        .priority = priority,
        .locId = notification.locId,
        .loc = notification.loc,
        .locType = notification.locType,
        .activeState = NotificationActiveState::pending,
        .patientName = notification.name,
    });
    // Kept even after the notification is accepted or ended. The list entry alone decides whether
    // it still alerts, so a reset can bring it back.
    _sentNotifications.push_back(notification);
    return notification;
}

// withParents lists the nearest location first, so the first followed one wins. With the starting
// subscriptions, a notification at room-301 gets the room level, one at room-302 the unit level
// through unit-3w, and one at room-icu-1 its own room level because nothing above it is followed.
// Later subscription changes do not alter ids already given. An unknown location leaves the pure
// id without a suffix.
std::string SandboxDemoData::userNotificationId(const std::string &pureId, const std::string &locationId) const
{
    const std::vector<std::string> upwards = withParents(locationId);
    const auto followed = std::find_if(upwards.begin(), upwards.end(), [&](const std::string &id) {
        return std::any_of(_subscriptions.begin(), _subscriptions.end(),
                           [&](const LocationRoleSubscriptionDataDto &s) { return s.locationId == id; });
    });
    const Place *at = place(followed != upwards.end() ? *followed : locationId);
    const auto level = at ? WireEnum<LocationType>::wireValue(at->type) : std::nullopt;
    return level ? pureId + "_" + std::to_string(*level) : pureId;
}

// Cuts the listed id at its first underscore, so a pure id must not contain one; UUIDs and the
// demo ids use hyphens. Without an underscore the whole id is compared. An asked id that carries a
// level must match exactly.
bool SandboxDemoData::isNotification(const std::string &listedId, const std::string &askedId)
{
    return listedId == askedId || listedId.substr(0, listedId.find('_')) == askedId;
}

// Joins the sent records with the active list by id. Accepting takes an entry off that list and
// silences it; a reset puts it back as pending under the same id, and it alerts again. The order
// is that of sending.
std::vector<MyNotificationDto> SandboxDemoData::alerting() const
{
    std::vector<MyNotificationDto> out;
    for (const auto &sent : _sentNotifications) {
        const bool active = std::any_of(_active.begin(), _active.end(), [&](const NotificationListItemDto &n) {
            return n.id == sent.id && n.activeState == NotificationActiveState::pending;
        });
        if (active)
            out.push_back(sent);
    }
    return out;
}

// Any known notification yields a change, even if the status moves nothing, such as accepting one
// twice. None means only that the id is in neither list.
std::optional<SandboxDemoData::StatusChange> SandboxDemoData::applyStatus(const std::string &notificationId,
                                                                          NotificationStatus status)
{
    const auto byId = [&](const NotificationListItemDto &n) { return isNotification(n.id, notificationId); };
    auto active = std::find_if(_active.begin(), _active.end(), byId);
    auto accepted = std::find_if(_accepted.begin(), _accepted.end(), byId);
    if (active == _active.end() && accepted == _accepted.end())
        return std::nullopt;
    const NotificationListItemDto &item = active != _active.end() ? *active : *accepted;
    // Copied before the switch, because item refers to a list element that the cases below may
    // erase.
    const StatusChange change{.notificationId = item.id, .locationId = item.currentLocId.value_or(item.locId)};
    switch (status) {
    case NotificationStatus::accepted:
        if (active != _active.end()) {
            // The copy is appended to the other list before the original is erased; the reverse
            // order would read through an invalid iterator.
            _accepted.push_back(copyWith(*active, NotificationActiveState::accepted));
            _active.erase(active);
        }
        break;
    case NotificationStatus::reset:
        if (accepted != _accepted.end()) {
            _active.push_back(copyWith(*accepted, NotificationActiveState::pending));
            _accepted.erase(accepted);
        }
        break;
    case NotificationStatus::completed:
    case NotificationStatus::ended:
    case NotificationStatus::expired:
        // At least one of the two iterators is valid after the check above, so when the entry is
        // not active it must be in _accepted.
        if (active != _active.end())
            _active.erase(active);
        else
            _accepted.erase(accepted);
        break;
    default:
        // Delivery receipts, views and the like change no list.
        break;
    }
    return change;
}

// Lists the sounds without their data, which sound() delivers one at a time as Base64. The update
// id lets a reader notice that the set has changed.
CurrentNotificationSoundsDto SandboxDemoData::sounds() const
{
    CurrentNotificationSoundsDto list{.updateId = soundsUpdateId(), .sounds = {}};
    for (const Sound &s : _sounds)
        list.sounds.push_back(SoundNameDto{.id = s.id, .name = s.name, .version = s.version, .isLocked = s.isLocked});
    return list;
}

std::optional<NotificationSoundDto> SandboxDemoData::sound(std::int64_t id) const
{
    for (const Sound &s : _sounds) {
        if (s.id == id)
            return NotificationSoundDto{.id = s.id, .name = s.name, .data = WireBase64::encode(s.bytes),
                                        .version = s.version, .isLocked = s.isLocked};
    }
    return std::nullopt;
}

// The new id is one above the highest in use: with sounds 1 and 2 it is 3. If 3 is removed, the
// next sound gets 3 again. Names are cut to 30 bytes.
std::int64_t SandboxDemoData::addSound(const std::string &name, const std::string &bytes)
{
    std::int64_t id = 1;
    for (const Sound &s : _sounds)
        id = std::max(id, s.id + 1);
    _sounds.push_back(Sound{id, name.substr(0, 30), bytes, 1, false});
    ++_soundsRevision;
    return id;
}

// The pointer goes into _sounds and is lost once a sound is added or removed.
SandboxDemoData::Sound *SandboxDemoData::findSound(std::int64_t id)
{
    for (Sound &s : _sounds) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

// Runs the change only for a sound that exists and is not locked. The revision rises only then, so
// a refused edit keeps the update id, while a successful one turns sandbox-1 into sandbox-2.
SandboxDemoData::SoundChange SandboxDemoData::changeSound(std::int64_t id, const std::function<void(Sound &)> &change)
{
    Sound *s = findSound(id);
    if (!s)
        return SoundChange::notFound;
    if (s->isLocked)
        return SoundChange::locked;
    // The sound must not be used after this call, since the change made by removeSound erases it.
    change(*s);
    ++_soundsRevision;
    return SoundChange::done;
}

SandboxDemoData::SoundChange SandboxDemoData::replaceSound(std::int64_t id, const std::string &name,
                                                           const std::string &bytes)
{
    return changeSound(id, [&](Sound &s) {
        s.name = name.substr(0, 30);
        s.bytes = bytes;
        // Counts changes of this one sound, whereas the revision raised by changeSound covers the
        // whole set.
        ++s.version;
    });
}

SandboxDemoData::SoundChange SandboxDemoData::renameSound(std::int64_t id, const std::string &name)
{
    return changeSound(id, [&](Sound &s) {
        s.name = name;
        ++s.version;
    });
}

SandboxDemoData::SoundChange SandboxDemoData::removeSound(std::int64_t id)
{
    return changeSound(id, [&](Sound &s) {
        // The id is copied first because erase_if moves later sounds over the removed one, and s
        // would then refer to a different sound.
        const std::int64_t gone = s.id;
        std::erase_if(_sounds, [gone](const Sound &other) { return other.id == gone; });
    });
}
