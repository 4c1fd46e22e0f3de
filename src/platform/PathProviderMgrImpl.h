#pragma once

#include "core/PathProviderMgr.h"

// The user's documents directory as the desktop reports it.
class PathProviderMgrImpl : public PathProviderMgr
{
public:
    QCoro::Task<QString> getAppDocumentsPath() override;
    // The same, for code that runs before anything is registered.
    static QString appDocumentsPath();
};
