#include "support/FakeLocalNotificationPluginWrapper.h"

namespace testsupport {

QCoro::Task<bool> FakeLocalNotificationPluginWrapper::initialize(QString, QString, QString)
{
    ++initializations;
    co_return initializeAnswer;
}

QCoro::Task<void> FakeLocalNotificationPluginWrapper::cancelAll()
{
    ++cancelAlls;
    co_return;
}

} // namespace testsupport
