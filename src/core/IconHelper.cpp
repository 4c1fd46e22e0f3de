/*
 * Maps a category id to an icon name in two steps: CategoryHelper turns the id into a type, and
 * the switch turns the type into a name. Related types share a name by falling through.
 */
#include "core/IconHelper.h"

#include "core/CategoryHelper.h"

QString IconHelper::getIconFromCategory(const QString &categoryId)
{
    switch (CategoryHelper::getCategoryType(categoryId)) {
    // A new alarm type needs its own label in this group, or it gets the general icon.
    case NotificationCategoryType::patientalarms:
    case NotificationCategoryType::redalarms:
    case NotificationCategoryType::yellowalarms:
    case NotificationCategoryType::inopalarms:
    case NotificationCategoryType::xtachyalarms: return QStringLiteral("monitor_heart");
    case NotificationCategoryType::labreport: return QStringLiteral("science");
    case NotificationCategoryType::undelivered: return QStringLiteral("cancel_schedule_send");
    case NotificationCategoryType::codealerts:
    case NotificationCategoryType::codeblue:
    case NotificationCategoryType::codered:
    case NotificationCategoryType::codeyellow:
    case NotificationCategoryType::codeorange:
    case NotificationCategoryType::codepink:
    case NotificationCategoryType::codebrown:
    case NotificationCategoryType::codesilver:
    case NotificationCategoryType::codeblack:
    case NotificationCategoryType::codegreen: return QStringLiteral("radio_button_checked");
    // The bundled font has the filled style only; the outlined campaign icon is nearest to it.
    case NotificationCategoryType::publicannouncement: return QStringLiteral("campaign");
    // Because of this default, the compiler does not normally warn when a type added to the enum
    // has no case here.
    default: return QStringLiteral("notifications_active");
    }
}
