#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "screens/activenotifications/NotificationHeaderItems.h"
#include "screens/common/KeyedListModel.h"

// The rows of a notification list (headings and notifications), matched by
// id so that a view animates what arrives, leaves and changes.
class NotificationListModel : public KeyedListModel<NotificationListEntry>
{
    Q_OBJECT
    QML_ELEMENT
    // The base's, named again for the QML tooling, which does not look
    // through the template between.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_UNCREATABLE("owned by a view model")
public:
    enum Role {
        // "activeHeader", "activeNotification", "acceptedHeader", "acceptedNotification"
        itemKindRole = Qt::UserRole + 1,
        notificationIdRole,
        // The NotificationType member name, as the details route reads it.
        notificationTypeRole,
        categoryIdRole,
        titleRole,
        timeRole,
        locationNameRole,
        // The LocationType number.
        locationTypeRole,
        // Empty when none or only blanks.
        patientNameRole,
        showLocationDetailsRole,
        // "accepted", "undeliverable" or empty.
        badgeRole,
        // The badge's colour; transparent without a badge.
        badgeColorRole,
    };

    explicit NotificationListModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // Takes the next snapshot; an item without a usable state is logged.
    void setEntries(const QList<NotificationListEntry> &entries);

protected:
    QString itemKey(const NotificationListEntry &entry) const override { return entry.item().id; }
    QVariant itemData(const NotificationListEntry &entry, int role) const override;

private:
    // The notifications without a usable state that were logged already.
    QSet<QString> _loggedWithoutState;
};
