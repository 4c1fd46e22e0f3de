#include "core/SharedRes.h"

#include "core/ResourceMgr.h"

void SharedRes::release()
{
    ResourceMgr::instance()._unsubscribe(*this);
}
