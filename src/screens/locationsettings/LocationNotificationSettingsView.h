#pragma once

#include "app/routing/RoutePage.h"

#include <optional>

// The profiles used at a location.
// Placeholder until the screen is built.
class LocationNotificationSettingsView
{
public:
    static RoutePage route(const QString &locationId, const std::optional<QString> &locationName);
};
