/*
 * Builds notification JSON from fixed values, into which a test puts its ids and a few other
 * fields. userNotificationsAnswer fills both its lists through notificationListItem.
 * myNotification has a shape of its own, with the category under "cat" and the priority nested in
 * "alert".
 */
#include "support/UserNotificationsAnswer.h"

namespace testsupport {

nlohmann::ordered_json notificationListItem(const QString &id, int priority, int minute)
{
    char time[32];
    // Padded to two digits, so minute 5 gives 08:05:00; the time is valid for 0 to 59.
    std::snprintf(time, sizeof time, "2024-03-05T08:%02d:00Z", minute);
    return {
        {"id", id.toStdString()},
        {"catId", "14"},
        {"type", 0},
        {"time", time},
        {"title", "Nurse call " + id.toStdString()},
        {"priority", priority},
        {"locId", "room-301"},
        {"loc", "Room 301"},
        {"locType", 4},
    };
}

QByteArray userNotificationsAnswer(const QStringList &awaitingIds, const QStringList &acceptedIds)
{
    // Starting from array() makes an empty id list come out as [] and not as null.
    nlohmann::ordered_json awaiting = nlohmann::ordered_json::array();
    for (const QString &id : awaitingIds)
        awaiting.push_back(notificationListItem(id));
    nlohmann::ordered_json accepted = nlohmann::ordered_json::array();
    for (const QString &id : acceptedIds) {
        nlohmann::ordered_json item = notificationListItem(id);
        // The one field by which accepted items differ from awaiting ones.
        item["activeState"] = 1;
        accepted.push_back(item);
    }
    const nlohmann::ordered_json answer = {{"associatedNotifications", awaiting}, {"acceptedNotifications", accepted}};
    return QByteArray::fromStdString(answer.dump());
}

nlohmann::ordered_json myNotification(const QString &id, const QString &title)
{
    return {
        {"id", id.toStdString()},
        {"time", "2024-03-05T09:00:00Z"},
        {"title", title.toStdString()},
        {"type", 0},
        {"locId", "room-302"},
        {"loc", "Room 302"},
        {"locType", 4},
        {"cat", "14"},
        {"level", 0},
        {"alert", {{"priority", 5}}},
    };
}

} // namespace testsupport
