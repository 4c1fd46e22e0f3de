#pragma once

#include "api/wire/NotificationServiceEnums.h"

#include <QDateTime>
#include <QString>

// One past notification of a location, as the history lists it.
struct HistoryNotificationDataModel
{
    QString id;
    QString categoryId;
    NotificationType type = NotificationType::swaggerGeneratedUnknown;
    QString title;
    QDateTime time;

    // The newest first.
    int compareTo(const HistoryNotificationDataModel &other) const
    {
        if (time == other.time)
            return 0;
        return time > other.time ? -1 : 1;
    }
    bool operator==(const HistoryNotificationDataModel &) const = default;
};
