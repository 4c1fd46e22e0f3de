#pragma once

#include "app/routing/RoutePage.h"

#include <optional>

// The enterprise screen: its announcements and its notifications, in two tabs.
class EnterpriseDetailsView
{
public:
    static RoutePage route(const QString &enterpriseId, const std::optional<QString> &enterpriseName);
};
