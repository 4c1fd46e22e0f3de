#pragma once

#include "app/RoutePage.h"

// The host-name configuration screen at "/setup".
class HostnameConfigView
{
public:
    static RoutePage route();
};
