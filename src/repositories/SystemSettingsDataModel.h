#pragma once

#include "api/wire/SystemSettingsRecords.h"

#include <QtGlobal>
#include <optional>

// The system-wide notification settings as the settings screen edits them.
struct SystemSettingsDataModel
{
    qint64 notificationTtl = 0;
    qint64 notDeliveredEscalationTimePeriod = 0;
    qint64 maxRestartTimeForRecovery = 0;

    // Each value given replaces the current one.
    struct Changes
    {
        std::optional<qint64> notificationTtl;
        std::optional<qint64> notDeliveredEscalationTimePeriod;
        std::optional<qint64> maxRestartTimeForRecovery;
    };
    SystemSettingsDataModel copyWith(const Changes &changes = {}) const;

    // The server's answer spells its key "notDeliveredEscalationTimePeriond".
    static std::optional<SystemSettingsDataModel> fromDto(const std::optional<NotificationSystemSettingsResponseDto> &dto);
    NotificationSystemSettingsUpdateDto toDto() const;

    bool operator==(const SystemSettingsDataModel &) const = default;
};
