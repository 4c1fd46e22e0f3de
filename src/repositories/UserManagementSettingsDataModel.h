#pragma once

#include "api/wire/UserManagementRecords.h"

#include <QtGlobal>
#include <optional>

// The authentication settings as the settings screen edits them: the
// longest session in hours and the most sessions one user may hold.
struct UserManagementSettingsDataModel
{
    qint64 maxSessionDuration = 0;
    qint64 maxUserSessionCount = 0;

    // Each value given replaces the current one.
    struct Changes
    {
        std::optional<qint64> maxSessionDuration;
        std::optional<qint64> maxUserSessionCount;
    };
    UserManagementSettingsDataModel copyWith(const Changes &changes = {}) const;

    static UserManagementSettingsDataModel fromDto(const UserManagementSettingsDto &dto);
    UserManagementSettingsDto toDto() const;

    bool operator==(const UserManagementSettingsDataModel &) const = default;
};
