#pragma once

#include "api/wire/NotificationServiceEnums.h"

#include <QString>

// One page of the full-screen view: the notification, its category (for its
// icon) and its content type (for its details page).
struct FullscreenNotificationItemModel
{
    QString id;
    QString categoryId;
    NotificationType notificationType = NotificationType::swaggerGeneratedUnknown;

    bool operator==(const FullscreenNotificationItemModel &) const = default;
};
