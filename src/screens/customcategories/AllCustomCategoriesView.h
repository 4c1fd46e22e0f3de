#pragma once

#include "app/routing/RoutePage.h"

// The custom category list of the configuration area with a new view model.
class AllCustomCategoriesView
{
public:
    static RoutePage route();
};
