#pragma once

#include "app/routing/RoutePage.h"

// The active section of a location's notifications, on its own.
class LocationActiveNotificationsView
{
public:
    static RoutePage route(const QString &locationId);
};

// The history section of a location's notifications, on its own.
class LocationHistoryNotificationsView
{
public:
    static RoutePage route(const QString &locationId);
};
