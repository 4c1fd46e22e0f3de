/*
 * Exposes the location rows to QML: role names tie what a delegate reads to the fields of an item,
 * and the location id is the key by which rows are matched.
 */
#pragma once

#include "screens/common/KeyedListModel.h"
#include "screens/homedashboard/LocationItemModel.h"

#include <QtQml/qqmlregistration.h>

// The dashboard's rows, matched by location id.
class HomeDashboardListModel : public KeyedListModel<LocationItemModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home dashboard's view model")
public:
    // Starts above Qt::UserRole, so no role collides with Qt's built-in ones.
    enum Role { idRole = Qt::UserRole + 1, nameRole, typeRole };

    explicit HomeDashboardListModel(QObject *parent = nullptr) : KeyedListModel(parent) {}

    QHash<int, QByteArray> roleNames() const override
    {
        return {{idRole, "locationId"}, {nameRole, "name"}, {typeRole, "locationType"}};
    }

protected:
    QString itemKey(const LocationItemModel &item) const override { return item.id; }
    QVariant itemData(const LocationItemModel &item, int role) const override
    {
        switch (role) {
        case idRole:
            return item.id;
        case nameRole:
            return item.name;
        case typeRole:
            return int(item.type);
        default:
            // An unlisted role gives an invalid QVariant.
            return {};
        }
    }
};
