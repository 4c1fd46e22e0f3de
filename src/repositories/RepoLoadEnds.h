#pragma once

#include "core/NetworkResponse.h"

// Where a repository's mix-ins hear that one of its loads ended: RepoBase
// calls it, a mix-in that needs to know overrides it. Both inherit it
// virtually, so a repository has one, and the mix-in's override is the one
// called.
class RepoLoadEnds
{
public:
    virtual ~RepoLoadEnds() = default;

protected:
    RepoLoadEnds() = default;

    // A load of the repository ended and its state was published.
    virtual void repoLoadEnded(const NetworkResponse<void> &) {}
};
