#include "support/AllServicesAt.h"
#include "support/ServerBackedApp.h"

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

ConnectionInfo ServerBackedApp::serverInfo(const QString &mqttUrl) const
{
    return allServicesAt(backend.baseUrl(), backend.address().toString(), mqttUrl);
}

} // namespace testsupport
