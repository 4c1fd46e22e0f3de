#pragma once

#include "app/routing/RoutePage.h"

// The code-alert form.
// Placeholder until the screen is built.
class CreateCodeAlertView
{
public:
    static RoutePage route();
};
