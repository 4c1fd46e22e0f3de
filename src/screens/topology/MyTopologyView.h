#pragma once

#include "app/routing/RoutePage.h"

#include <optional>

// The user's topology: the enterprise overview, or one facility or unit.
// A screen without view model at this level. Placeholder until it is built.
class MyTopologyView
{
public:
    static RoutePage page(const std::optional<QString> &facilityId = std::nullopt,
                          const std::optional<QString> &unitId = std::nullopt);
};
