#pragma once

#include "core/Outcome.h"

#include <QCoroTask>
#include <QString>

// What the platform tells about the application's own package.
class PackageInfoSource
{
public:
    virtual ~PackageInfoSource() = default;

    // The version text of the installed application; a failure when the
    // platform cannot tell it.
    virtual QCoro::Task<Outcome<QString>> version() = 0;
};
