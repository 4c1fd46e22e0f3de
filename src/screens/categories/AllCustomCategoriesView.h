#pragma once

#include "app/routing/RoutePage.h"

// The custom categories screen.
// Placeholder until the screen is built.
class AllCustomCategoriesView
{
public:
    static RoutePage route();
};
