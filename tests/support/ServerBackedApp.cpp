#include "support/ServerBackedApp.h"

#include "support/AllServicesAt.h"
#include "support/LoopbackHost.h"

#include <QCoroTask>

namespace testsupport {

bool ServerBackedApp::rememberServer(const QString &mqttUrl)
{
    if (!backend.isListening() && !backend.listen())
        return false;
    return env.rememberServer(serverInfo(mqttUrl));
}

bool ServerBackedApp::start(const QString &mqttUrl)
{
    return rememberServer(mqttUrl) && env.start().ok();
}

bool ServerBackedApp::startSignedIn(const QString &username, const QString &mqttUrl)
{
    if (!rememberServer(mqttUrl))
        return false;
    env.storeSession(username);
    return env.start().ok();
}

ConnectionInfo ServerBackedApp::serverInfo(const QString &mqttUrl) const
{
    // The host name is one of this test's own: the start re-discovers the
    // stored host, and at 127.0.0.1 it would find whatever other test (or a
    // sandbox) listens on a probe port, and sign in there.
    return allServicesAt(backend.baseUrl(), LoopbackHost::textForCurrentTest(), mqttUrl);
}

} // namespace testsupport
