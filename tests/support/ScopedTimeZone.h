#pragma once

#include <QByteArray>

namespace testsupport {

// Sets the process's local time zone (TZ, e.g. "Europe/Madrid") for its lifetime and
// restores the previous one.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char *zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    bool _hadZone;
    QByteArray _previous;
};

} // namespace testsupport
