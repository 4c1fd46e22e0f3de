/*
 * Maps each role to the name QML delegates use and to the matching field of a row; an unknown role
 * gives an invalid QVariant.
 */
#include "screens/profiles/NotificationProfileListModel.h"

QHash<int, QByteArray> NotificationProfileListModel::roleNames() const
{
    return {{profileIdRole, "profileId"}, {nameRole, "name"}, {selectedRole, "selected"}};
}

QVariant NotificationProfileListModel::itemData(const NotificationProfileListRow &row, int role) const
{
    switch (role) {
    case profileIdRole:
        return row.id;
    case nameRole:
        return row.name;
    case selectedRole:
        return row.selected;
    default:
        return {};
    }
}
