/*
 * Republishes the pipeline's connection status as a DataState, once at the start and again
 * whenever the notifier reports a change.
 */
#include "repositories/SystemStatusRepo.h"

#include "pipeline/NotificationServiceMgr.h"

std::shared_ptr<SystemStatusRepo> SystemStatusRepo::acquire()
{
    return acquireShared<SystemStatusRepo>([] { return std::make_shared<SystemStatusRepo>(InternalTag{}); });
}

// The notifier belongs to the process-wide notification service, which
// outlives every repository.
SystemStatusRepo::SystemStatusRepo(InternalTag)
    : _status(NotificationServiceMgr::instance().notificationService().connectionStateListenable())
{
    _statusListener = _status.addListener(this, [this] { _publish(); });
    start({.load = [this] { _publish(); }});
}

void SystemStatusRepo::disposeRepo()
{
    // The notifier outlives this object, so the listener must go before the state is disposed, or
    // a later change would publish into it.
    _status.removeListener(_statusListener);
    systemStatusState.dispose();
}

void SystemStatusRepo::_publish()
{
    systemStatusState.setValue(DataState<SystemStatusModel>::withData(SystemStatusModel{_status.value()}));
}
