#pragma once

#include "app/routing/RoutePage.h"

#include <optional>

// The unit screen.
// Placeholder until the screen is built.
class UnitDetailsView
{
public:
    static RoutePage route(const QString &unitId, const std::optional<QString> &unitName);
};
