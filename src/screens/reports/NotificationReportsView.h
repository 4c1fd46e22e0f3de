#pragma once

#include "app/routing/RoutePage.h"

// The report of notifications per category with a new view model.
class NotificationReportsView
{
public:
    static RoutePage route();
};
