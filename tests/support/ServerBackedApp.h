#pragma once

#include "api/ConnectionInfo.h"
#include "support/AppTestEnvironment.h"
#include "support/FakeBackend.h"

#include <QString>

namespace testsupport {

// The program on this machine's terms (AppTestEnvironment) with a store that
// remembers a server whose nine services all answer at the fake back end over
// HTTP, and whose broker is the one given (none: no broker address).
class ServerBackedApp
{
public:
    // Listens, then stores the server (AppTestEnvironment::rememberServer).
    bool rememberServer(const QString &mqttUrl = {});
    // rememberServer, then the start the user meets.
    bool start(const QString &mqttUrl = {});
    // rememberServer, then a start signed in as `username` from the last
    // session's tokens.
    bool startSignedIn(const QString &username, const QString &mqttUrl = {});

    ConnectionInfo serverInfo(const QString &mqttUrl) const;

    FakeBackend backend;
    AppTestEnvironment env;
};

} // namespace testsupport
