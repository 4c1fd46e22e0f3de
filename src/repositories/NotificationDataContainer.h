#pragma once

#include "api/wire/HistoryRecords.h"
#include "api/wire/NotificationServiceEnums.h"

#include <QString>
#include <variant>

// The type-specific content of one notification, as the history service
// keeps it.
struct NotificationDataContainer
{
    using Content = std::variant<SimpleNotificationDto, LabReportNotificationDto, PatientAlarmNotificationDto,
                                 UndeliverableNotificationDto>;

    QString notificationId;
    NotificationType notificationType = NotificationType::swaggerGeneratedUnknown;
    Content content;

    bool operator==(const NotificationDataContainer &) const = default;
};
