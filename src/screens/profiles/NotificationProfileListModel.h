#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "screens/common/KeyedListModel.h"

#include <QString>

// One row of the profiles list as the screen draws it.
struct NotificationProfileListRow
{
    QString id;
    QString name;
    bool selected = false;
};

// The profiles list by profile id: a new list or a selection changes only
// the rows it concerns, so the list keeps its place and animates.
class NotificationProfileListModel : public KeyedListModel<NotificationProfileListRow>
{
    Q_OBJECT
    QML_ELEMENT
    // The base's, named again for the QML tooling, which does not look
    // through the template between.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_UNCREATABLE("held by the profiles list's view model")
public:
    enum Role { profileIdRole = Qt::UserRole + 1, nameRole, selectedRole };
    using KeyedListModel::KeyedListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString itemKey(const NotificationProfileListRow &row) const override { return row.id; }
    QVariant itemData(const NotificationProfileListRow &row, int role) const override;
};
