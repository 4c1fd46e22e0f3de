#pragma once

#include "app/routing/RoutePage.h"

// One notification profile: its name, its roles and its escalation matrix.
class NotificationProfileDetailsView
{
public:
    static RoutePage route(const QString &profileId);
};
