#pragma once

#include <QCoroTask>
#include <memory>

class DependencySetupHelper;
class ForegroundTaskRunner;

// The entry routine of the Android variant's background task, called by the
// runner in the task's own instance: the start-up sequence without screens,
// then the task's handler, given to the runner. A failed start-up is logged
// and gives the runner no handler.
QCoro::Task<void> startForegroundServiceCallback(ForegroundTaskRunner &runner);
// The same with another dependency set-up (tests bring the platform services
// of their machine).
QCoro::Task<void> startForegroundServiceCallback(ForegroundTaskRunner &runner,
                                                 std::shared_ptr<DependencySetupHelper> dependencySetup);
