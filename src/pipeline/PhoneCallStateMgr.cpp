/*
 * Builds the shared manager on the first instance() call; later calls reuse it.
 */
#include "pipeline/PhoneCallStateMgr.h"

PhoneCallStateMgr &PhoneCallStateMgr::instance()
{
    static PhoneCallStateMgr mgr;
    return mgr;
}
