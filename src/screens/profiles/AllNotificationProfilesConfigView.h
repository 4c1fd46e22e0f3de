#pragma once

#include "app/routing/RoutePage.h"

// The notification profiles of the system, with create, export and import.
class AllNotificationProfilesConfigView
{
public:
    static RoutePage route();
};
