#pragma once

#include "pipeline/NotificationItemModel.h"

#include <QString>
#include <memory>

// A heading of the user's worklist: equal to any item of the same id and
// kind, ordered against every item by kind alone.
class NotificationHeaderItem : public NotificationItemModel
{
public:
    int compareTo(const NotificationItemModel &other) const override { return _compareItemType(other); }

protected:
    NotificationHeaderItem(QString id_, ItemModelType itemType_)
        : NotificationItemModel(std::move(id_), NotificationType::swaggerGeneratedUnknown, itemType_)
    {
    }
    bool _equals(const NotificationItemModel &other) const override
    {
        return id == other.id && itemType == other.itemType;
    }
};

// Above the notifications that await the user's response.
class ActiveHeaderItem : public NotificationHeaderItem
{
public:
    ActiveHeaderItem() : NotificationHeaderItem(QStringLiteral("class_ActiveHeaderItem"), ItemModelType::activeHeader) {}
};

// Above the notifications the user has accepted.
class AcceptedHeaderItem : public NotificationHeaderItem
{
public:
    AcceptedHeaderItem()
        : NotificationHeaderItem(QStringLiteral("class_AcceptedHeaderItem"), ItemModelType::acceptedHeader)
    {
    }
};

// One row of a notification list, of any item class, as a value the list
// manager can hold and sort.
class NotificationListEntry
{
public:
    explicit NotificationListEntry(std::shared_ptr<const NotificationItemModel> item) : _item(std::move(item)) {}

    template <typename Item>
    static NotificationListEntry of(Item item)
    {
        return NotificationListEntry(std::make_shared<const Item>(std::move(item)));
    }

    const NotificationItemModel &item() const { return *_item; }
    // The notification of the row; none for a heading.
    const class ActiveNotificationItemModel *notification() const;

    int compareTo(const NotificationListEntry &other) const { return _item->compareTo(*other._item); }
    bool operator==(const NotificationListEntry &other) const { return *_item == *other._item; }

private:
    std::shared_ptr<const NotificationItemModel> _item;
};
