#pragma once

#include "app/routing/RoutePage.h"

#include <optional>

// The login screen with the log-off reason of the visit.
class UserLoginView
{
public:
    static RoutePage route(const std::optional<QString> &logOffReason);
};
