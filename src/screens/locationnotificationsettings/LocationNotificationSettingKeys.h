#pragma once

#include <QString>

// The keys (objectName) of the location notification settings controls that
// tests and the screenshot steps look for.
struct LocationNotificationSettingKeys
{
    static QString addRoleButtonKey(const QString &abstractRole)
    {
        return QStringLiteral("LocationNotificationSettingsKeys_addRoles_") + abstractRole;
    }
    static inline const QString assignNewProfileFab = QStringLiteral("assignNewProfileFAB");
    static inline const QString deleteProfileButton = QStringLiteral("deleteProfileButton");
    static inline const QString defaultProfileCheckbox = QStringLiteral("defaultProfileCheckbox");
    static inline const QString profileSearchTextField = QStringLiteral("profileSearchTextField");
};
