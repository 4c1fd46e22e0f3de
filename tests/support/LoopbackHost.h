#pragma once

#include <QHostAddress>
#include <QString>

namespace testsupport {

// Loopback addresses of a test's own, for peers that must listen on fixed
// ports (the probe ports of server discovery). CTest runs test cases side by
// side, each in its own process, so the address comes from the test's name:
// 127.x.y.z with x from 100 to 199, never 127.0.0.1.
class LoopbackHost
{
public:
    // The address for the running test; `index` gives further distinct ones.
    static QHostAddress forCurrentTest(int index = 0);
    static QString textForCurrentTest(int index = 0) { return forCurrentTest(index).toString(); }
};

} // namespace testsupport
