#pragma once

#include <QString>

// The platform options of a kind of toast. The desktop takes the toast
// service's defaults for every kind; the name tells the kinds apart.
struct LocalNotificationDetails
{
    QString name;

    bool operator==(const LocalNotificationDetails &) const = default;
};
