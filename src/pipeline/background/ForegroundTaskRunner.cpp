/*
 * Registers the most recently constructed runner as the one current() returns.
 */
#include "pipeline/background/ForegroundTaskRunner.h"

namespace {

ForegroundTaskRunner *currentRunner = nullptr;

} // namespace

ForegroundTaskRunner *ForegroundTaskRunner::current()
{
    return currentRunner;
}

ForegroundTaskRunner::ForegroundTaskRunner()
{
    currentRunner = this;
}

ForegroundTaskRunner::~ForegroundTaskRunner()
{
    // If a newer runner has taken over, destroying the older one must leave it registered.
    if (currentRunner == this)
        currentRunner = nullptr;
}
