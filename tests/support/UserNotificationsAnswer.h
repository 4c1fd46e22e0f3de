#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace testsupport {

// One entry of the user's notification list as the notification service
// sends it (a NotificationListItemDto); `priority` and the minute of `time`
// are the fields tests vary.
nlohmann::ordered_json notificationListItem(const QString &id, int priority = 1, int minute = 0);

// The answer of GET "/notifications/my": entries with these ids, awaiting a
// response and accepted.
QByteArray userNotificationsAnswer(const QStringList &awaitingIds, const QStringList &acceptedIds = {});

// A new notification for the user as the broker delivers it (a MyNotificationDto).
nlohmann::ordered_json myNotification(const QString &id, const QString &title = QStringLiteral("Bed exit"));

} // namespace testsupport
