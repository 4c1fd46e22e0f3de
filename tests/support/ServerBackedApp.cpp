#include "support/AllServicesAt.h"
#include "support/ServerBackedApp.h"

#include "app/storage/ConnectionInfoStorage.h"

#include <QCoroTask>

namespace testsupport {

bool ServerBackedApp::rememberServer(const QString &mqttUrl)
{
    if (!backend.isListening() && !backend.listen())
        return false;
    if (!env.start().ok())
        return false;
    const bool saved = QCoro::waitFor(ConnectionInfoStorage().saveConnectionInfo(serverInfo(mqttUrl))).ok();
    env.shutDown();
    return saved;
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
