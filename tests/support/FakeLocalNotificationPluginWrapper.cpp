#include "support/FakeLocalNotificationPluginWrapper.h"

#include <QCoroTimer>
#include <chrono>

namespace testsupport {

QCoro::Task<bool> FakeLocalNotificationPluginWrapper::initialize(QString, QString, QString)
{
    ++initializations;
    co_return initializeAnswer;
}

QCoro::Task<void> FakeLocalNotificationPluginWrapper::cancelAll()
{
    ++cancelAlls;
    if (cancelAllDelayMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(cancelAllDelayMs));
}

} // namespace testsupport
