#pragma once

namespace testsupport {

// Runs the event loop until every call queued before this one has run
// (queued calls run in order), so a test can check what was, or was not,
// delivered. Returns false when that took over five seconds.
bool flushQueuedCalls();

} // namespace testsupport
