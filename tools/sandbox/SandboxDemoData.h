#pragma once

#include "SandboxDemoNotificationRequest.h"

#include "api/wire/HistoryRecords.h"
#include "api/wire/NotificationRecords.h"
#include "api/wire/PatientRecords.h"
#include "api/wire/SoundRecords.h"
#include "api/wire/SubscriptionRecords.h"
#include "api/wire/TopologyRecords.h"
#include "api/wire/UserManagementRecords.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The demo world of a sandbox run: one enterprise with its wards and rooms, the
// patients in them, the demo user's subscriptions and notifications and settings.
// Every answer is a wire record of the program itself, so shapes cannot drift.
class SandboxDemoData
{
public:
    SandboxDemoData();

    TopologyDto topology() const;
    // The part of the topology named by the ids: those locations and their roles.
    TopologyDto topologyOf(const std::vector<std::string> &locationIds) const;
    std::vector<RoleDto> rolesOf(const std::string &locationId) const;
    // The location, every location below it and their roles.
    TopologyDto topologyBelow(const std::string &locationId) const;
    std::vector<LocationIdAndTypeDto> announcementLocations() const;
    bool isLocation(const std::string &locationId) const;

    std::vector<LocationRoleSubscriptionDataDto> subscriptions() const { return _subscriptions; }
    // Each returns the subscriptions that actually changed the set.
    std::vector<LocationRoleSubscriptionDataDto> addSubscriptions(const std::vector<LocationRoleSubscriptionDataDto> &list);
    std::vector<LocationRoleSubscriptionDataDto> removeSubscriptions(const std::vector<LocationRoleSubscriptionDataDto> &list);
    bool clearSubscriptions();

    UserNotificationsResponseDto userNotifications() const;
    // Notifications of each location, its rooms included.
    NotificationsForLocationsResponseDto notificationsOf(const std::vector<std::string> &locationIds) const;
    LocationAssignmentsResponseDto patientsOf(const std::vector<std::string> &locationIds) const;

    // Locations (SandboxDemoLocations.cpp): one notification's list entry, the
    // locations a new notification is told at, and patient admissions, changes
    // and discharges. Each change returns the location it happened at, none when
    // the request names no such location or patient.
    std::optional<NotificationListItemDto> notificationItem(const std::string &notificationId) const;
    // A notification of every state in the demo user's lists (SandboxDemoWorklist.cpp).
    void addDemoWorklist();
    // The past notifications of a location and those below it (SandboxDemoWorklist.cpp).
    std::vector<BaseNotificationDataDto> historyOf(const std::string &locationId) const;
    // The location and every location above it.
    std::vector<std::string> withParents(const std::string &id) const;
    enum class AdmitResult { admitted, unknownLocation, occupied };
    // The new patient's id in `patientId` when admitted.
    AdmitResult admitPatient(const std::string &locationId, const PatientDetailsDto &details,
                             const std::optional<std::string> &profileId, std::string &patientId);
    std::optional<std::string> updatePatient(const std::string &patientId, const PatientDetailsDto &details,
                                             const std::optional<std::string> &profileId);
    std::optional<std::string> dischargePatient(const std::string &patientId, const std::string &locationId);

    // The id of a notification as the demo user's notifications carry it, as a
    // server sends them: the pure id, "_" and the level it reaches the user at
    // (NotificationLocationLevel's number: that of the nearest of the location
    // and those above it that the user follows, else the location's own).
    // Details and actions exist only for such an id.
    std::string userNotificationId(const std::string &pureId, const std::string &locationId) const;
    // Whether a listed notification is the one asked for by its id or its pure id.
    static bool isNotification(const std::string &listedId, const std::string &askedId);

    // A new notification for the demo user; it joins the user's active list. None when
    // the request names an unknown location.
    std::optional<MyNotificationDto> newNotification(const SandboxDemoNotificationRequest &request);
    // What was sent and still alerts (active, not accepted), oldest first: the
    // answer of the program's sync after a reconnect.
    std::vector<MyNotificationDto> alerting() const;
    struct StatusChange
    {
        std::string notificationId; // as listed: with its level
        std::string locationId; // where it is followed: its current location, else its location
    };
    // Applies a status the program posted to the notification of that id or pure
    // id; none when it is unknown.
    std::optional<StatusChange> applyStatus(const std::string &notificationId, NotificationStatus status);

    UserSettingDto userSettings() const { return _userSettings; }
    void setRelativeTime(bool isRelativeTime) { _userSettings.isRelativeTime = isRelativeTime; }
    UserManagementSettingsDto managementSettings() const { return _managementSettings; }
    void setManagementSettings(const UserManagementSettingsDto &settings) { _managementSettings = settings; }

    // Two alert sounds, WAV files made at build time: 1 "Default Alert" (locked) and
    // 2 "Rising Chime". Every change gives the set a new update id.
    CurrentNotificationSoundsDto sounds() const;
    std::string soundsUpdateId() const { return "sandbox-" + std::to_string(_soundsRevision); }
    std::optional<NotificationSoundDto> sound(std::int64_t id) const;
    enum class SoundChange { done, notFound, locked };
    // Returns the new sound's id.
    std::int64_t addSound(const std::string &name, const std::string &bytes);
    SoundChange replaceSound(std::int64_t id, const std::string &name, const std::string &bytes);
    SoundChange renameSound(std::int64_t id, const std::string &name);
    SoundChange removeSound(std::int64_t id);

private:
    struct Place
    {
        std::string id;
        std::string name;
        LocationType type;
        std::string parentId; // the unit of a room, the facility of a unit, ...
    };

    struct Sound
    {
        std::int64_t id;
        std::string name;
        std::string bytes;
        std::int64_t version;
        bool isLocked;
    };

    const Place *place(const std::string &id) const;
    Sound *findSound(std::int64_t id);
    SoundChange changeSound(std::int64_t id, const std::function<void(Sound &)> &change);
    // The location and every location below it.
    std::vector<std::string> withChildren(const std::string &id) const;
    static bool sameSubscription(const LocationRoleSubscriptionDataDto &a, const LocationRoleSubscriptionDataDto &b);

    std::vector<Place> _places;
    std::vector<RoleDto> _roles;
    std::vector<AssignedPatientDetailsDto> _patients;
    std::vector<LocationRoleSubscriptionDataDto> _subscriptions;
    std::vector<NotificationListItemDto> _active;
    std::vector<NotificationListItemDto> _accepted;
    UserSettingDto _userSettings{.isRelativeTime = true};
    UserManagementSettingsDto _managementSettings{.maxSessionDuration = 12, .maxUserSessionCount = 3};
    int _sent = 0;
    std::vector<MyNotificationDto> _sentNotifications;
    std::vector<Sound> _sounds;
    int _soundsRevision = 1;
};
