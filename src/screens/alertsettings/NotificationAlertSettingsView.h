#pragma once

#include "app/routing/RoutePage.h"

// The alert settings of a category in a profile (a page or a dialog).
// Placeholder until the screen is built.
class NotificationAlertSettingsView
{
public:
    static RoutePage route(const QString &profileId, const QString &categoryId);
};
