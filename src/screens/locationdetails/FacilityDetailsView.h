#pragma once

#include "app/routing/RoutePage.h"

#include <optional>

// The facility screen: its announcements and its notifications, in two tabs.
class FacilityDetailsView
{
public:
    static RoutePage route(const QString &facilityId, const std::optional<QString> &facilityName);
};
