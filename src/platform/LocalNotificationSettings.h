#pragma once

#include <QString>

// How the program names itself to the platform's toast service.
struct LocalNotificationSettings
{
    QString appName;
    QString appUserModelId;
    QString activatorGuid;
    // The desktop entry's id (freedesktop servers find the program's name
    // and icon by it).
    QString desktopEntry;

    bool operator==(const LocalNotificationSettings &) const = default;
};
