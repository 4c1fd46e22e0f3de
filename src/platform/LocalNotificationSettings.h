#pragma once

#include <QString>

// How the program names itself to the platform's toast service.
struct LocalNotificationSettings
{
    QString appName;
    QString appUserModelId;
    QString activatorGuid;

    bool operator==(const LocalNotificationSettings &) const = default;
};
