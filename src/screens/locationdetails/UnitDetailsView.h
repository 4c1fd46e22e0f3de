#pragma once

#include "app/routing/RoutePage.h"

#include <optional>

// The unit screen: its announcements and its notifications, in two tabs.
class UnitDetailsView
{
public:
    static RoutePage route(const QString &unitId, const std::optional<QString> &unitName);
};
