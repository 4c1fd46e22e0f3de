#pragma once

#include <functional>

namespace testsupport {

// Spins the Qt event loop until the predicate holds or the time is up.
// Returns the predicate's last value.
bool waitFor(const std::function<bool()> &predicate, int timeoutMs = 5000);

} // namespace testsupport
