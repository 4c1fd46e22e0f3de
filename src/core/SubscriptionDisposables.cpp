/*
 * Forwards disposal to the subscription group; a repeated call finds nothing left to cancel.
 */
#include "core/SubscriptionDisposables.h"

void SubscriptionDisposables::dispose()
{
    subscriptions.dispose();
}
