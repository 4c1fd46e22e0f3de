#include "core/SharedRes.h"

// Meant both ways: ResourceMgr registers the object and counts its holders,
// and the object's release counts back into that registry; they are the two
// halves of one mechanism and share its private state.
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
