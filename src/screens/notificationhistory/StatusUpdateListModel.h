#pragma once

#include "screens/common/KeyedListModel.h"
#include "screens/notificationhistory/StatusUpdateItemModel.h"

#include <QtQml/qqmlregistration.h>

// The history sheet's items as the cards read them; an item is the same row
// while it stays equal by value, so the list animates arrivals and leavings.
class StatusUpdateListModel : public KeyedListModel<StatusUpdateItemModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the history view model")
public:
    enum Role {
        viewTypeRole = Qt::UserRole + 1,
        textRole,
        iconNameRole,
        iconColorRole,
        timeRole,
        sourceIdRole,
        recipientsRole,
        summaryRowsRole,
    };
    Q_ENUM(Role)

    explicit StatusUpdateListModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // The card's text, icon and icon colour (invalid: the theme's icon colour).
    static QString textOf(const StatusUpdateItemModel &item);
    static QString iconOf(const StatusUpdateItemModel &item);
    static QColor iconColorOf(const StatusUpdateItemModel &item);
    static QString recipientStatusText(RecipientStatus status);

protected:
    QString itemKey(const StatusUpdateItemModel &item) const override;
    QVariant itemData(const StatusUpdateItemModel &item, int role) const override;
};
