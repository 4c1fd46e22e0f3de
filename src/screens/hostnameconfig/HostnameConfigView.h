#pragma once

#include "app/RoutePage.h"

// The host-name configuration screen.
// Placeholder until the screen is built.
class HostnameConfigView
{
public:
    static RoutePage route();
};
