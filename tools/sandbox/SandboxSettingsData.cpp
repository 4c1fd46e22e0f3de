/*
 * Holds the announcements and notification settings the sandbox serves, in memory and starting
 * from a few seeded announcements. Announcements are kept per location, and only a location listed
 * in _boards can gain new ones. Location settings come into being on first request;
 * locationSettings() hands out a reference to the stored entry, and putProfile() and
 * removeProfile() edit such an entry in place. The system settings are a single value, replaced as
 * a whole.
 */
#include "SandboxSettingsData.h"

#include <QDateTime>

#include <algorithm>

namespace {

WireDateTime postedMinutesAgo(int minutes)
{
    // Milliseconds are turned into microseconds at the end. Widening minutes first keeps the
    // product out of int range limits: 90 minutes are 5,400,000 ms, but about 35,800 minutes would
    // overflow a 32-bit int.
    return WireDateTime::utc((QDateTime::currentMSecsSinceEpoch() - qint64(minutes) * 60000) * 1000);
}


} // namespace

SandboxSettingsData::SandboxSettingsData()
{
    _boards = {
        {"fac-1", "Riverside Hospital", LocationType::facility},
        {"unit-3w", "Ward 3 West", LocationType::unit},
    };
    _announcements["fac-1"] = {
        PublicAnnouncementItemDto{.id = "pa-1", .categoryId = kAnnouncementCategory, .title = "Fire drill",
                                  .message = "A fire drill takes place in the east wing at 14:00.",
                                  .time = postedMinutesAgo(90)},
    };
    _announcements["unit-3w"] = {
        PublicAnnouncementItemDto{.id = "pa-2", .categoryId = kAnnouncementCategory, .title = "Shift handover",
                                  .message = "Handover moves to the ward office today.", .time = postedMinutesAgo(45)},
        PublicAnnouncementItemDto{.id = "pa-3", .categoryId = kAnnouncementCategory, .title = "Lift out of service",
                                  .message = "Use the north lift for patient transport.", .time = postedMinutesAgo(10)},
    };
    // The seeds use pa-1 to pa-3, so the first added announcement becomes pa-4. Raise this when
    // seeding more, or ids repeat.
    _nextAnnouncement = 4;
}

// The pointer refers into _boards, so it holds only while that list is unchanged; null means the
// location has no board.
const SandboxSettingsData::Board *SandboxSettingsData::board(const std::string &locationId) const
{
    const auto it = std::find_if(_boards.begin(), _boards.end(),
                                 [&](const Board &b) { return b.locationId == locationId; });
    return it == _boards.end() ? nullptr : &*it;
}

std::vector<PublicAnnouncementItemDto> SandboxSettingsData::announcementsOf(const std::string &locationId) const
{
    // Looked up with find so that reading adds no entry. An unknown location and a board without
    // announcements both give an empty list; board() tells them apart.
    const auto it = _announcements.find(locationId);
    return it == _announcements.end() ? std::vector<PublicAnnouncementItemDto>{} : it->second;
}

std::optional<PublicAnnouncementItemDto> SandboxSettingsData::addAnnouncement(const std::string &locationId,
                                                                             const std::string &title,
                                                                             const std::string &message)
{
    // Tested first, so a refused location uses up no id and gets no entry in _announcements.
    if (!board(locationId))
        return std::nullopt;
    PublicAnnouncementItemDto item{.id = "pa-" + std::to_string(_nextAnnouncement++),
                                   .categoryId = kAnnouncementCategory,
                                   .title = title,
                                   .message = message,
                                   .time = postedMinutesAgo(0)};
    // Appending keeps each list oldest first, as the seeds are.
    _announcements[locationId].push_back(item);
    return item;
}

LocationNotificationSettingDto &SandboxSettingsData::locationSettings(const std::string &locationId,
                                                                      const LocationNotificationSettingDto &fresh)
{
    // An existing entry wins and fresh is ignored, so earlier edits survive; fresh only fills in a
    // location asked for the first time.
    return _locationSettings.try_emplace(locationId, fresh).first->second;
}

void SandboxSettingsData::putProfile(LocationNotificationSettingDto &settings,
                                     const LocationNotificationRoleSettingDto &definition)
{
    for (LocationNotificationRoleSettingDto &d : settings.profileDefinitions) {
        if (d.notificationProfileId == definition.notificationProfileId) {
            // Replaced where it stands, so the order is kept. Order matters because
            // removeProfile() takes the first remaining definition as the new default.
            d = definition;
            return;
        }
    }
    settings.profileDefinitions.push_back(definition);
}

bool SandboxSettingsData::implements(const LocationNotificationSettingDto &settings, const std::string &profileId)
{
    return std::any_of(settings.profileDefinitions.begin(), settings.profileDefinitions.end(),
                       [&](const LocationNotificationRoleSettingDto &d) { return d.notificationProfileId == profileId; });
}

bool SandboxSettingsData::removeProfile(LocationNotificationSettingDto &settings, const std::string &profileId)
{
    auto &list = settings.profileDefinitions;
    const auto it = std::remove_if(list.begin(), list.end(), [&](const LocationNotificationRoleSettingDto &d) {
        return d.notificationProfileId == profileId;
    });
    if (it == list.end())
        return false;
    list.erase(it, list.end());
    // Runs after the erase, so front() is a definition that remains. With A, B, C and default A,
    // removing A makes B the default, while removing C leaves A. Removing the last one empties the
    // default.
    if (settings.defaultProfileId == profileId)
        settings.defaultProfileId = list.empty() ? std::string() : list.front().notificationProfileId;
    return true;
}

void SandboxSettingsData::setSystemSettings(const NotificationSystemSettingsUpdateDto &settings)
{
    _systemSettings = NotificationSystemSettingsResponseDto{
        .notificationTtl = settings.notificationTtl,
        .notDeliveredEscalationTimePeriond = settings.notDeliveredEscalationTimePeriod,
        .maxRestartTimeForRecovery = settings.maxRestartTimeForRecovery};
}
