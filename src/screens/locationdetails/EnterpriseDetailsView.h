#pragma once

#include "app/routing/RoutePage.h"

#include <optional>

// The enterprise screen.
// Placeholder until the screen is built.
class EnterpriseDetailsView
{
public:
    static RoutePage route(const QString &enterpriseId, const std::optional<QString> &enterpriseName);
};
