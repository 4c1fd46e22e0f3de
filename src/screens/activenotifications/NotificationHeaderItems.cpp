/*
 * Tells notification rows from headings by runtime type; the row keeps ownership.
 */
#include "screens/activenotifications/NotificationHeaderItems.h"

#include "pipeline/ActiveNotificationItemModel.h"

const ActiveNotificationItemModel *NotificationListEntry::notification() const
{
    return dynamic_cast<const ActiveNotificationItemModel *>(_item.get());
}
