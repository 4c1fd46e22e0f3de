#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "screens/common/KeyedListModel.h"
#include "screens/locationnotifications/HistoryNotificationDataModel.h"

// A location's past notifications, matched by id.
class LocationHistoryListModel : public KeyedListModel<HistoryNotificationDataModel>
{
    Q_OBJECT
    QML_ELEMENT
    // The base's, named again for the QML tooling, which does not look
    // through the template between.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_UNCREATABLE("owned by a view model")
public:
    enum Role {
        notificationIdRole = Qt::UserRole + 1,
        // The NotificationType member name, as the details route reads it.
        notificationTypeRole,
        categoryIdRole,
        titleRole,
        timeRole,
    };

    explicit LocationHistoryListModel(QObject *parent = nullptr) : KeyedListModel(parent) {}

    QHash<int, QByteArray> roleNames() const override;

protected:
    QString itemKey(const HistoryNotificationDataModel &item) const override { return item.id; }
    QVariant itemData(const HistoryNotificationDataModel &item, int role) const override;
};
