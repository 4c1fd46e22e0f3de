#pragma once

#include "app/routing/RoutePage.h"

#include <QString>

// One custom category's form (an empty id: a new category) with a new view model.
class CustomCategorySettingsView
{
public:
    static RoutePage route(const QString &categoryId);
};
