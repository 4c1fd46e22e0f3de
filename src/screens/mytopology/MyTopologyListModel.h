/*
 * Exposes the topology items to QML as a list model. The base class is told by itemKey which
 * location an item stands for and by itemData what one role's value is, while roleNames gives QML
 * the names for the same role numbers. A new role therefore needs an entry in the enum, in
 * roleNames and in itemData.
 */
#pragma once

#include "screens/common/KeyedListModel.h"
#include "screens/mytopology/MyTopologyListItemModel.h"

#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The topology list's items, matched by location id.
class MyTopologyListModel : public KeyedListModel<MyTopologyListItemModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the topology list's view model")
public:
    // Starts above Qt::UserRole, so no number here collides with one of Qt's own roles.
    enum Role { idRole = Qt::UserRole + 1, nameRole, typeRole, rolesRole, tappableRole, roomRole };

    explicit MyTopologyListModel(QObject *parent = nullptr) : KeyedListModel(parent) {}

    QHash<int, QByteArray> roleNames() const override
    {
        return {{idRole, "locationId"}, {nameRole, "name"},          {typeRole, "locationType"},
                {rolesRole, "roles"},   {tappableRole, "isTappable"}, {roomRole, "isRoomOrLowerLevel"}};
    }

protected:
    QString itemKey(const MyTopologyListItemModel &item) const override { return item.id; }
    QVariant itemData(const MyTopologyListItemModel &item, int role) const override
    {
        switch (role) {
        case idRole:
            return item.id;
        case nameRole:
            return item.name;
        case typeRole:
            // The shared LocationType, not the item's own enum, whose numbers give the list order.
            return int(item.locationType());
        case rolesRole: {
            // One map of roleId and roleName per role; an item without roles gives an empty list.
            QVariantList roles;
            for (const RoleDto &r : *item.roles)
                roles.append(QVariantMap{{QStringLiteral("roleId"), QString::fromStdString(r.id)},
                                         {QStringLiteral("roleName"), QString::fromStdString(r.name)}});
            return roles;
        }
        case tappableRole:
            return item.isTappable;
        case roomRole:
            return item.isRoomOrLowerLevel();
        default:
            return {};
        }
    }
};
