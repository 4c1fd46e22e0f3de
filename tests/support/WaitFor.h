#pragma once

#include <functional>

namespace testsupport {

// Spins the Qt event loop until the predicate holds or the time is up.
// Returns the predicate's last value. The default is generous: a wait ends as
// soon as its predicate holds, and a loaded two-core machine can take several
// seconds to compile and show a screen.
bool waitFor(const std::function<bool()> &predicate, int timeoutMs = 15000);

} // namespace testsupport
