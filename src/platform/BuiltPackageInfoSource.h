#pragma once

#include "platform/PackageInfoSource.h"

// The desktop build has no package manager to ask: its package information is
// what the program was built as (the application's version when set, else the
// project's).
class BuiltPackageInfoSource : public PackageInfoSource
{
public:
    QCoro::Task<Outcome<QString>> version() override;
};
