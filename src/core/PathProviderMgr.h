#pragma once

#include <QCoroTask>
#include <QString>

// The application's documents folder. Registered with the service locator at
// start-up; its instance is read from there once.
class PathProviderMgr
{
public:
    static PathProviderMgr &instance();

    virtual ~PathProviderMgr() = default;

    // The full path of the application documents directory.
    virtual QCoro::Task<QString> getAppDocumentsPath() = 0;
};
