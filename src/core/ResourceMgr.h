#pragma once

#include "core/SharedRes.h"
#include "core/TypeNameHelper.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <type_traits>

class Logger;

// Registry of shared objects keyed by type name (plus " " and a suffix for
// per-item objects). The first request builds the object; later ones count
// one more holder; the last SharedRes::release disposes it.
class ResourceMgr : public std::enable_shared_from_this<ResourceMgr>
{
public:
    static ResourceMgr &instance();

    // The shared T of the key. `create` runs only for a key not held; a null
    // result registers nothing and is returned as is.
    template <typename T, typename Create>
    std::shared_ptr<T> getOrCreate(Create create, const std::optional<QString> &keySuffix = std::nullopt)
    {
        static_assert(std::is_base_of_v<SharedRes, T>, "shared objects mix in SharedRes");
        const QString key = keyFor(TypeNameHelper::of<T>(), keySuffix);
        auto it = _resources.find(key);
        if (it != _resources.end()) {
            ++it->count;
            return std::static_pointer_cast<T>(it->object);
        }
        std::shared_ptr<T> object(create());
        if (!object)
            return object;
        SharedRes &shared = *object;
        shared._resourceKey = key;
        shared._registry = weak_from_this();
        shared._registered = true;
        _resources.insert(key, Entry{1, object});
        return object;
    }

    // Holders of the key, 0 when it is not held.
    int countOf(const QString &key) const;

    static QString keyFor(const QString &typeName, const std::optional<QString> &keySuffix);

private:
    friend class SharedRes;
    friend class ServiceLocator;
    ResourceMgr() = default;

    void _unsubscribe(SharedRes &resource);

    struct Entry
    {
        int count = 0;
        std::shared_ptr<SharedRes> object;
    };
    QHash<QString, Entry> _resources;
};
