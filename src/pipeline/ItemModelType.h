#pragma once

#include <QString>

// The kinds of item of the notification lists. The order is the lists'
// grouping order: each header comes right before its notifications.
enum class ItemModelType { activeHeader, activeNotification, acceptedHeader, acceptedNotification };

// "ItemModelType.activeNotification" and so on.
QString toString(ItemModelType type);
