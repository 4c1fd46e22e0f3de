#pragma once

#include "app/routing/RoutePage.h"

// The profile details screen.
// Placeholder until the screen is built.
class NotificationProfileDetailsView
{
public:
    static RoutePage route(const QString &profileId);
};
