#pragma once

#include "app/routing/RoutePage.h"

#include <QString>
#include <optional>

// The notification profiles implemented at one location.
class LocationNotificationSettingsView
{
public:
    static RoutePage route(const QString &locationId, const std::optional<QString> &locationName);
};
