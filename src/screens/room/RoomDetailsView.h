#pragma once

#include "app/routing/RoutePage.h"

#include <optional>

// The room screen.
// Placeholder until the screen is built.
class RoomDetailsView
{
public:
    static RoutePage route(const QString &roomId, const std::optional<QString> &roomName);
};
