#pragma once

#include "core/AppLogLevel.h"

#include <QString>

class Logger;

// The program's logger. The uploading implementation of Logger comes with the
// session work; what core code needs of it is here: the registered Logger and
// the console line.
class LogMgr
{
public:
    // The Logger registered with the service locator, read once and kept; a
    // console logger while none is registered.
    static Logger &instance();

    // Console only: "AppLogLevel.<level>: <message>"; nothing for verbose.
    static void logInternal(const QString &message, AppLogLevel level);
};
