#pragma once

#include "core/SubscriptionGroup.h"

// Mixed into owners of stream subscriptions: everything added to
// `subscriptions` is cancelled by dispose (and by destruction). An owner with
// its own dispose calls SubscriptionDisposables::dispose from it.
class SubscriptionDisposables
{
public:
    virtual ~SubscriptionDisposables() = default;
    virtual void dispose();

protected:
    SubscriptionGroup subscriptions;
};
