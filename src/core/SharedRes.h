#pragma once

#include <QString>
#include <memory>

class ResourceMgr;

// Mixed into a reference-counted shared object obtained through
// ResourceMgr::getOrCreate. Every holder calls release once per getOrCreate;
// the last release disposes the object.
class SharedRes
{
public:
    virtual ~SharedRes() = default;

    // The registry key; empty until ResourceMgr registers the object.
    const QString &resourceKey() const { return _resourceKey; }

    // To the registry the object came from, even when that is no longer the
    // current one; nothing once that registry is gone (the process ends).
    void release();

    virtual void dispose() = 0;

private:
    friend class ResourceMgr;
    QString _resourceKey;
    std::weak_ptr<ResourceMgr> _registry;
    bool _registered = false;
};
