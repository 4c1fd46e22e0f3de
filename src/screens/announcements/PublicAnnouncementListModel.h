#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "repositories/PublicAnnouncementItemModel.h"
#include "screens/common/KeyedListModel.h"

// The announcement cards of a location. Two announcements are the same card
// when they are equal by value.
class PublicAnnouncementListModel : public KeyedListModel<PublicAnnouncementItemModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the announcements view model")
public:
    enum Role { categoryIdRole = Qt::UserRole + 1, titleRole, messageRole, timeRole, hasMessageRole };

    explicit PublicAnnouncementListModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

protected:
    QString itemKey(const PublicAnnouncementItemModel &item) const override;
    QVariant itemData(const PublicAnnouncementItemModel &item, int role) const override;
};
