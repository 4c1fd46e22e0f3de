#pragma once

#include "app/routing/RoutePage.h"

// The alert settings of one category in one notification profile.
class NotificationAlertSettingsView
{
public:
    static RoutePage route(const QString &profileId, const QString &categoryId);
};
