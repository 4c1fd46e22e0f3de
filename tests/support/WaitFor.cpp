/*
 * Hands the wait to QTest::qWaitFor, which processes events between checks.
 */
#include "WaitFor.h"

#include <QTest>

namespace testsupport {

bool waitFor(const std::function<bool()> &predicate, int timeoutMs)
{
    return QTest::qWaitFor(predicate, timeoutMs);
}

} // namespace testsupport
