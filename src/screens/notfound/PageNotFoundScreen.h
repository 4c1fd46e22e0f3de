#pragma once

#include "app/routing/RoutePage.h"

#include <optional>

// The not-found screen, with an optional detail line; also the router's error
// page (without detail).
class PageNotFoundScreen
{
public:
    static RoutePage page(const std::optional<QString> &detail = std::nullopt);
};
