#pragma once

#include "app/routing/RoutePage.h"

// The full-screen view of the notifications that await a response.
// Placeholder until the screen is built.
class FullscreenNotificationView
{
public:
    static RoutePage route();
};
