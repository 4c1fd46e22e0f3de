/*
 * Converts the authentication settings between the wire record and the editable model, and makes
 * changed copies of that model.
 */
#include "repositories/UserManagementSettingsDataModel.h"

UserManagementSettingsDataModel UserManagementSettingsDataModel::copyWith(const Changes &changes) const
{
    // A given 0 replaces the value: {8, 3} with maxUserSessionCount 0 becomes {8, 0}.
    return {.maxSessionDuration = changes.maxSessionDuration.value_or(maxSessionDuration),
            .maxUserSessionCount = changes.maxUserSessionCount.value_or(maxUserSessionCount)};
}

UserManagementSettingsDataModel UserManagementSettingsDataModel::fromDto(const UserManagementSettingsDto &dto)
{
    return {.maxSessionDuration = dto.maxSessionDuration, .maxUserSessionCount = dto.maxUserSessionCount};
}

UserManagementSettingsDto UserManagementSettingsDataModel::toDto() const
{
    return {.maxSessionDuration = maxSessionDuration, .maxUserSessionCount = maxUserSessionCount};
}
