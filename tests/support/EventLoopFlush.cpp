/*
 * Posts a marker behind the calls already queued and spins the event loop until it has run.
 */
#include "support/EventLoopFlush.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>
#include <memory>

namespace testsupport {

bool flushQueuedCalls()
{
    // Shared with the marker, which may still run after a timeout has ended this function.
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([reached] { return *reached; }, 5000);
}

} // namespace testsupport
