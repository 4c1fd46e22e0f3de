/*
 * Builds, orders, copies and compares the notification items of a list. compareTo decides the
 * position from kind, priority and time, while _equals looks at all the fields, so two items can
 * tie in order and still be unequal.
 */
#include "pipeline/ActiveNotificationItemModel.h"

ActiveNotificationItemModel::ActiveNotificationItemModel(Fields fields)
    : NotificationItemModel(std::move(fields.id), fields.notificationType, fields.itemType),
      categoryId(std::move(fields.categoryId)),
      title(std::move(fields.title)),
      time(std::move(fields.time)),
      priority(fields.priority),
      locationId(std::move(fields.locationId)),
      locationName(std::move(fields.locationName)),
      locationType(fields.locationType),
      currentLocationId(std::move(fields.currentLocationId)),
      activeState(fields.activeState),
      patientName(std::move(fields.patientName)),
      showLocationDetails(fields.showLocationDetails)
{
}

int ActiveNotificationItemModel::compareTo(const NotificationItemModel &other) const
{
    if (const int byType = _compareItemType(other))
        return byType;
    const auto *item = dynamic_cast<const ActiveNotificationItemModel *>(&other);
    // An item that ties on kind but is of another class has no priority or time to compare, so it
    // counts as a tie.
    if (!item)
        return 0;
    // Negative sorts first: priority 5 against 3 gives -1, however old the item is.
    if (priority != item->priority)
        return priority > item->priority ? -1 : 1;
    if (time != item->time)
        return time > item->time ? -1 : 1;
    return 0;
}

ActiveNotificationItemModel ActiveNotificationItemModel::copyWith() const
{
    ActiveNotificationItemModel copy = *this;
    // Only the kind changes; activeState keeps its old value.
    copy.itemType = ItemModelType::acceptedNotification;
    return copy;
}

bool ActiveNotificationItemModel::_equals(const NotificationItemModel &other) const
{
    // The cast is unchecked, so the caller must already know that other has this class.
    const auto &o = static_cast<const ActiveNotificationItemModel &>(other);
    return itemType == o.itemType && id == o.id && notificationType == o.notificationType
           && categoryId == o.categoryId && title == o.title && time == o.time && priority == o.priority
           && locationId == o.locationId && locationName == o.locationName && locationType == o.locationType
           && currentLocationId == o.currentLocationId && activeState == o.activeState
           && patientName == o.patientName && showLocationDetails == o.showLocationDetails;
}
