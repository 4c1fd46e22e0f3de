/*
 * Builds the route that pairs the room's QML page with a new view model, which takes over the room
 * id and the optional name.
 */
#include "screens/roomdetails/RoomDetailsView.h"

#include "screens/roomdetails/RoomDetailsVM.h"
#include "screens/roomdetails/RoomPatientDetailsVM.h"

RoutePage RoomDetailsView::route(QString roomId, std::optional<QString> roomName)
{
    return RoutePage::withViewModel(QStringLiteral("RoomDetailsView"),
                                    RoutePage::qml(QStringLiteral("screens/roomdetails/RoomDetailsView.qml")),
                                    std::make_unique<RoomDetailsVM>(std::move(roomId), std::move(roomName)));
}
