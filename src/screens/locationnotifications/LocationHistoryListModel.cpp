/*
 * Gives QML the fields of a past notification: roleNames supplies the names a delegate binds to,
 * and itemData answers the same five roles from one item. A new role needs an entry in both, or
 * QML finds no name or an undefined value.
 */
#include "screens/locationnotifications/LocationHistoryListModel.h"

QHash<int, QByteArray> LocationHistoryListModel::roleNames() const
{
    return {
        {notificationIdRole, "notificationId"},
        {notificationTypeRole, "notificationType"},
        {categoryIdRole, "categoryId"},
        {titleRole, "title"},
        {timeRole, "time"},
    };
}

QVariant LocationHistoryListModel::itemData(const HistoryNotificationDataModel &item, int role) const
{
    switch (role) {
    case notificationIdRole:
        return item.id;
    case notificationTypeRole:
        return QString::fromStdString(WireEnum<NotificationType>::memberName(item.type));
    case categoryIdRole:
        return item.categoryId;
    case titleRole:
        return item.title;
    case timeRole:
        return item.time;
    default:
        return {};
    }
}
