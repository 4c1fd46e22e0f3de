/*
 * Builds the route to a QML page that has no view model and gets the room's id and name as one
 * `arguments` map.
 */
#include "screens/room/RoomDetailsView.h"

RoutePage RoomDetailsView::route(const QString &roomId, const std::optional<QString> &roomName)
{
    // The roomName key is present even without a name; its value is then an invalid QVariant.
    const QVariantMap arguments = QVariantMap{
        {QStringLiteral("roomId"), QVariant(roomId)},
        {QStringLiteral("roomName"), roomName ? QVariant(*roomName) : QVariant()},
    };
    return RoutePage(QStringLiteral("RoomDetailsView"), RoutePage::qml(QStringLiteral("screens/room/RoomDetailsView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}
