#pragma once

#include "api/wire/NotificationServiceEnums.h"
#include "pipeline/ItemModelType.h"

#include <QString>
#include <typeinfo>
#include <utility>

// What every item of the notification lists has: the notification id (a
// header carries a fixed id of its own), the content kind and the item's
// kind. Items order themselves through compareTo (lists sort ascending) and
// compare by value.
class NotificationItemModel
{
public:
    virtual ~NotificationItemModel() = default;

    QString id;
    NotificationType notificationType = NotificationType::swaggerGeneratedUnknown;
    ItemModelType itemType = ItemModelType::activeNotification;

    // Negative when this item lists before `other`, 0 when they tie.
    virtual int compareTo(const NotificationItemModel &other) const = 0;

    // Equal when of the same class with every field equal.
    bool operator==(const NotificationItemModel &other) const
    {
        return typeid(*this) == typeid(other) && _equals(other);
    }

protected:
    NotificationItemModel(QString id_, NotificationType notificationType_, ItemModelType itemType_)
        : id(std::move(id_)), notificationType(notificationType_), itemType(itemType_)
    {
    }
    NotificationItemModel(const NotificationItemModel &) = default;
    NotificationItemModel &operator=(const NotificationItemModel &) = default;
    NotificationItemModel(NotificationItemModel &&) = default;
    NotificationItemModel &operator=(NotificationItemModel &&) = default;

    // `other` has this item's class.
    virtual bool _equals(const NotificationItemModel &other) const = 0;

    // By the kind alone: the grouping of the lists.
    int _compareItemType(const NotificationItemModel &other) const
    {
        const int mine = int(itemType);
        const int theirs = int(other.itemType);
        return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
    }
};
