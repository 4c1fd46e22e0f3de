#pragma once

#include "core/StreamSubscription.h"

#include <vector>

// Stream subscriptions cancelled together: by dispose or by destruction.
// A subscription added after dispose is cancelled at once.
class SubscriptionGroup
{
public:
    SubscriptionGroup() = default;
    ~SubscriptionGroup();
    SubscriptionGroup(const SubscriptionGroup &) = delete;
    SubscriptionGroup &operator=(const SubscriptionGroup &) = delete;

    void add(StreamSubscription subscription);
    // Cancels all and keeps the group usable.
    void clear();
    // Cancels all; the group takes no more.
    void dispose();

    bool isDisposed() const { return _disposed; }
    std::size_t size() const { return _subscriptions.size(); }

private:
    std::vector<StreamSubscription> _subscriptions;
    bool _disposed = false;
};
