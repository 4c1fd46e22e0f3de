/*
 * Swaps TZ and calls tzset() after each change so the C library takes it over.
 */
#include "support/ScopedTimeZone.h"

#include <QtGlobal>
#include <ctime>

namespace testsupport {

ScopedTimeZone::ScopedTimeZone(const char *zone)
    : _hadZone(qEnvironmentVariableIsSet("TZ")), _previous(qgetenv("TZ"))
{
    qputenv("TZ", zone);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    // An empty TZ is not the same as none.
    if (_hadZone)
        qputenv("TZ", _previous);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace testsupport
