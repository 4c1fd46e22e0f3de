#pragma once

#include "api/wire/AnnouncementRecords.h"
#include "api/wire/NotificationServiceEnums.h"
#include "api/wire/ProfileRecords.h"
#include "api/wire/SystemSettingsRecords.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// The category id of public announcements.
inline const std::string kAnnouncementCategory = std::to_string(
    *WireEnum<NotificationCategoryType>::wireValue(NotificationCategoryType::publicannouncement));

// The demo world's announcements and settings: the public announcements of the
// locations with an announcement board, which notification profiles each location
// implements with their role mappings, and the system-wide notification settings.
class SandboxSettingsData
{
public:
    SandboxSettingsData();

    struct Board
    {
        std::string locationId;
        std::string name;
        LocationType type;
    };
    // The locations with an announcement board: the hospital and Ward 3 West.
    const Board *board(const std::string &locationId) const;
    std::vector<PublicAnnouncementItemDto> announcementsOf(const std::string &locationId) const;
    // None for a location without a board.
    std::optional<PublicAnnouncementItemDto> addAnnouncement(const std::string &locationId, const std::string &title,
                                                             const std::string &message);

    // Held once a location's settings were first read; `fresh` makes the first copy.
    LocationNotificationSettingDto &locationSettings(const std::string &locationId,
                                                     const LocationNotificationSettingDto &fresh);
    // Adds the profile or replaces its mapping.
    static void putProfile(LocationNotificationSettingDto &settings, const LocationNotificationRoleSettingDto &definition);
    static bool implements(const LocationNotificationSettingDto &settings, const std::string &profileId);
    // False when the location does not implement it.
    static bool removeProfile(LocationNotificationSettingDto &settings, const std::string &profileId);

    NotificationSystemSettingsResponseDto systemSettings() const { return _systemSettings; }
    void setSystemSettings(const NotificationSystemSettingsUpdateDto &settings);

private:
    std::vector<Board> _boards;
    std::map<std::string, std::vector<PublicAnnouncementItemDto>> _announcements;
    std::map<std::string, LocationNotificationSettingDto> _locationSettings;
    NotificationSystemSettingsResponseDto _systemSettings{
        .notificationTtl = 24, .notDeliveredEscalationTimePeriond = 5, .maxRestartTimeForRecovery = 10};
    int _nextAnnouncement = 1;
};
