/*
 * Keeps subscription handles and cancels them in the order added, with clear doing the work for
 * both dispose and destruction.
 */
#include "core/SubscriptionGroup.h"

SubscriptionGroup::~SubscriptionGroup()
{
    clear();
}

void SubscriptionGroup::add(StreamSubscription subscription)
{
    if (_disposed) {
        subscription.cancel();
        return;
    }
    _subscriptions.push_back(std::move(subscription));
}

void SubscriptionGroup::clear()
{
    auto subscriptions = std::move(_subscriptions);
    _subscriptions.clear();
    for (auto &s : subscriptions)
        s.cancel();
}

void SubscriptionGroup::dispose()
{
    // Set before clearing, so a subscription added meanwhile is cancelled, not kept.
    _disposed = true;
    clear();
}
