#pragma once

#include <QString>

// Mixed into a reference-counted shared object obtained through
// ResourceMgr::getOrCreate. Every holder calls release once per getOrCreate;
// the last release disposes the object.
class SharedRes
{
public:
    virtual ~SharedRes() = default;

    // The registry key; empty until ResourceMgr registers the object.
    const QString &resourceKey() const { return _resourceKey; }

    void release();

    virtual void dispose() = 0;

private:
    friend class ResourceMgr;
    QString _resourceKey;
};
