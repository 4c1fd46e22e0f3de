#include "core/ResourceMgr.h"

#include "core/Logger.h"
#include "core/ServiceLocator.h"

ResourceMgr &ResourceMgr::instance()
{
    return ServiceLocator::processWide<ResourceMgr>([] {
        return ServiceLocator::getOrCreate<ResourceMgr>([] { return new ResourceMgr(); });
    });
}

QString ResourceMgr::keyFor(const QString &typeName, const std::optional<QString> &keySuffix)
{
    if (!keySuffix)
        return typeName;
    return typeName + QLatin1Char(' ') + *keySuffix;
}

int ResourceMgr::countOf(const QString &key) const
{
    auto it = _resources.constFind(key);
    return it == _resources.constEnd() ? 0 : it->count;
}

void ResourceMgr::_unsubscribe(SharedRes &resource)
{
    const QString key = resource.resourceKey();
    auto it = _resources.find(key);
    // A holder of an object already disposed and replaced under the same key
    // must not release the new one.
    if (it == _resources.end() || it->object.get() != &resource) {
        Logger::instance().log(
            QStringLiteral("Unsubscribing repository does not exist but is expected to. {repoKey} {repoType}"),
            {key, TypeNameHelper::name(typeid(resource))}, AppLogLevel::error);
        return;
    }
    if (it->count > 1) {
        --it->count;
        return;
    }
    // Keep the object alive through its dispose even if that was the last
    // reference.
    std::shared_ptr<SharedRes> object = std::move(it->object);
    _resources.erase(it);
    object->dispose();
}
