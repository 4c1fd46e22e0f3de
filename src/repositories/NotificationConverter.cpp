/*
 * Builds the list item model from two different notification records, an entry of a loaded list
 * and a notification just received. Both functions copy field by field, pass strings through the
 * local text() overloads and times through DateTimeHelper, and keep no state of their own.
 */
#include "repositories/NotificationConverter.h"

#include "api/wire/WireDateTime.h"
#include "core/DateTimeHelper.h"

#include <QTimeZone>

namespace {

// fromStdString reads the bytes as UTF-8.
QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

// Keeps an absent value apart from an empty one: nullopt stays nullopt, while "" becomes an empty
// QString.
std::optional<QString> text(const std::optional<std::string> &value)
{
    if (!value)
        return std::nullopt;
    return QString::fromStdString(*value);
}

} // namespace

ActiveNotificationItemModel NotificationConverter::listItemDtoToActiveItemModel(const NotificationListItemDto &item,
                                                                               bool isAccepted,
                                                                               bool showLocationDetails)
{
    // The caller's isAccepted alone picks the item type; the record is not consulted for it. An
    // entry without an active state counts as pending. Designated initializers must follow the
    // declaration order of the fields.
    return ActiveNotificationItemModel({
        .itemType = isAccepted ? ItemModelType::acceptedNotification : ItemModelType::activeNotification,
        .id = text(item.id),
        .notificationType = item.type,
        .categoryId = text(item.catId),
        .title = text(item.title),
        .time = DateTimeHelper::fromWire(item.time),
        .priority = item.priority,
        .locationId = text(item.locId),
        .locationName = text(item.loc),
        .locationType = item.locType,
        .currentLocationId = text(item.currentLocId),
        .activeState = item.activeState.value_or(NotificationActiveState::pending),
        .patientName = text(item.patientName),
        .showLocationDetails = showLocationDetails,
    });
}

ActiveNotificationItemModel NotificationConverter::myNotificationDtoToActiveItemModel(const MyNotificationDto &notification)
{
    // This record names some fields differently: `cat` gives the category id and `name` the
    // patient name. The priority sits inside the alert settings.
    return ActiveNotificationItemModel({
        .itemType = ItemModelType::activeNotification,
        .id = text(notification.id),
        .notificationType = notification.type,
        .categoryId = text(notification.cat),
        .title = text(notification.title),
        .time = DateTimeHelper::fromWire(notification.time),
        .priority = notification.alert.priority.value_or(0),
        .locationId = text(notification.locId),
        .locationName = text(notification.loc),
        .locationType = notification.locType,
        .currentLocationId = text(notification.currentLocId),
        .activeState = NotificationActiveState::pending,
        .patientName = text(notification.name),
        .showLocationDetails = true,
    });
}
