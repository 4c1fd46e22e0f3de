#pragma once

#include "app/routing/RoutePage.h"

// One custom category; the empty id opens the screen for a new one.
// Placeholder until the screen is built.
class CustomCategorySettingsView
{
public:
    static RoutePage route(const QString &categoryId);
};
