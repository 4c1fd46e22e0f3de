#pragma once

#include "app/routing/RoutePage.h"

// The announcement form for a location.
// Placeholder until the screen is built.
class CreatePublicAnnouncementView
{
public:
    static RoutePage route(const QString &locationId);
};
