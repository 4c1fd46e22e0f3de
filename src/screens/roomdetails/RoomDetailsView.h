#pragma once

#include "app/routing/RoutePage.h"

#include <QString>
#include <optional>

// One room: its patient and its notifications.
class RoomDetailsView
{
public:
    static RoutePage route(QString roomId, std::optional<QString> roomName);
};
