#pragma once

#include "core/AppStrings.h"

#include <memory>

namespace testsupport {

// Makes the given strings the current ones (LocalizationInitializer) for its lifetime,
// then restores the previous ones.
class ScopedAppStrings
{
public:
    explicit ScopedAppStrings(std::shared_ptr<const AppStrings> strings);
    ~ScopedAppStrings();
    ScopedAppStrings(const ScopedAppStrings &) = delete;
    ScopedAppStrings &operator=(const ScopedAppStrings &) = delete;

private:
    std::shared_ptr<const AppStrings> _previous;
};

} // namespace testsupport
