#pragma once

#include "app/routing/RoutePage.h"

#include <optional>

// The facility screen.
// Placeholder until the screen is built.
class FacilityDetailsView
{
public:
    static RoutePage route(const QString &facilityId, const std::optional<QString> &facilityName);
};
