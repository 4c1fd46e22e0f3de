#pragma once

#include "pipeline/NotificationItemModel.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One notification of the user's lists (or of a location's list).
class ActiveNotificationItemModel : public NotificationItemModel
{
public:
    // The fields in their order, for designated initialisers.
    struct Fields
    {
        ItemModelType itemType = ItemModelType::activeNotification;
        QString id{};
        NotificationType notificationType = NotificationType::swaggerGeneratedUnknown;
        QString categoryId{};
        QString title{};
        QDateTime time{};
        // Higher is more urgent.
        qint64 priority = 0;
        QString locationId{};
        QString locationName{};
        LocationType locationType = LocationType::swaggerGeneratedUnknown;
        // Where the notification is now, when it has moved.
        std::optional<QString> currentLocationId{};
        NotificationActiveState activeState = NotificationActiveState::pending;
        std::optional<QString> patientName{};
        bool showLocationDetails = true;
    };

    explicit ActiveNotificationItemModel(Fields fields);

    QString categoryId;
    QString title;
    QDateTime time;
    qint64 priority = 0;
    QString locationId;
    QString locationName;
    LocationType locationType = LocationType::swaggerGeneratedUnknown;
    std::optional<QString> currentLocationId;
    NotificationActiveState activeState = NotificationActiveState::pending;
    std::optional<QString> patientName;
    bool showLocationDetails = true;

    // Kind first (active before accepted, each after its header), then the
    // higher priority, then the newer time.
    int compareTo(const NotificationItemModel &other) const override;

    // The same notification as accepted by this user.
    ActiveNotificationItemModel copyWith() const;

protected:
    bool _equals(const NotificationItemModel &other) const override;
};
