#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "screens/common/KeyedListModel.h"
#include "screens/fullscreen/FullscreenNotificationItemModel.h"

// The pages of the full-screen view, matched by notification id.
class FullscreenPagesModel : public KeyedListModel<FullscreenNotificationItemModel>
{
    Q_OBJECT
    QML_ELEMENT
    // The base's, named again for the QML tooling, which does not look
    // through the template between.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_UNCREATABLE("owned by the full-screen view model")
public:
    enum Role {
        notificationIdRole = Qt::UserRole + 1,
        categoryIdRole,
        // The NotificationType member name.
        notificationTypeRole,
    };

    explicit FullscreenPagesModel(QObject *parent = nullptr) : KeyedListModel(parent) {}

    QHash<int, QByteArray> roleNames() const override
    {
        return {{notificationIdRole, "notificationId"},
                {categoryIdRole, "categoryId"},
                {notificationTypeRole, "notificationType"}};
    }

protected:
    QString itemKey(const FullscreenNotificationItemModel &item) const override { return item.id; }
    QVariant itemData(const FullscreenNotificationItemModel &item, int role) const override
    {
        switch (role) {
        case notificationIdRole:
            return item.id;
        case categoryIdRole:
            return item.categoryId;
        case notificationTypeRole:
            return QString::fromStdString(WireEnum<NotificationType>::memberName(item.notificationType));
        default:
            return {};
        }
    }
};
