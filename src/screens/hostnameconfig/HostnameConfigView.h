#pragma once

#include "app/routing/RoutePage.h"

// The host-name configuration screen at "/setup".
class HostnameConfigView
{
public:
    static RoutePage route();
};
