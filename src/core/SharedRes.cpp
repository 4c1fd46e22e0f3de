#include "core/SharedRes.h"

#include "core/ResourceMgr.h"

void SharedRes::release()
{
    if (!_registered) {
        ResourceMgr::instance()._unsubscribe(*this);
        return;
    }
    if (const std::shared_ptr<ResourceMgr> registry = _registry.lock())
        registry->_unsubscribe(*this);
}
