#pragma once

#include "app/routing/RoutePage.h"

// The form of a new public announcement for a location.
class CreatePublicAnnouncementView
{
public:
    static RoutePage route(const QString &locationId);
};
