#pragma once

#include "app/routing/RoutePage.h"

#include <QString>
#include <optional>

// The topology screen: the user's enterprise, a facility or a unit.
class MyTopologyView
{
public:
    static RoutePage route(std::optional<QString> facilityId, std::optional<QString> unitId);
};
