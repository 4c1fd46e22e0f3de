/*
 * Relays the user's relative-time setting to QML without keeping a copy of it.
 */
#include "screens/widgets/TimeDisplayController.h"

#include "app/session/AuthenticationMgr.h"
#include "core/PropertyNotifier.h"

namespace {

MyValueNotifier<bool> &setting()
{
    return AuthenticationMgr::instance().userSettingsMgr().isRelativeTime;
}

} // namespace

TimeDisplayController::TimeDisplayController(QObject *parent) : QObject(parent)
{
    _listener = PropertyNotifier<bool>::relay(setting(), this, &TimeDisplayController::isRelativeTimeChanged);
}

TimeDisplayController::~TimeDisplayController()
{
    // The setting belongs to the session's settings and not to this object, so the listener must
    // be taken off here.
    setting().removeListener(_listener);
}

bool TimeDisplayController::isRelativeTime() const
{
    return setting().value();
}
