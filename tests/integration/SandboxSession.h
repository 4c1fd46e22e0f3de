#pragma once

#include "SandboxServer.h"
#include "app/messages/SnackBarMessageHelper.h"
#include "app/session/AuthenticationMgr.h"
#include "pipeline/NotificationServiceMgr.h"
#include "support/AllServicesAt.h"
#include "support/AppTestEnvironment.h"
#include "support/AwaitTask.h"
#include "support/WaitFor.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace testsupport {

// The program signed in as the demo user at an in-process sandbox, its HTTP
// server and broker on free loopback ports. Every line the sandbox logs is
// kept; the snackbar messages too once asked. What the notification service
// must have reached before a test starts is the fixture's own wait.
class SandboxSession : public ::testing::Test
{
protected:
    static SandboxOptions sandboxOptions()
    {
        SandboxOptions o;
        o.httpPort = 0;
        o.brokerPort = 0;
        return o;
    }

    void SetUp() override
    {
        QObject::connect(&sandbox, &SandboxServer::logLine, [this](const QString &line) { lines << line; });
        ASSERT_TRUE(sandbox.start()) << sandbox.errorString().toStdString();
        ASSERT_TRUE(env.rememberServer(allServicesAt(sandbox.baseUrl(), sandbox.hostName(), sandbox.brokerUrl())));
        ASSERT_TRUE(env.start().ok());
        const auto signedIn = awaitTask(
            AuthenticationMgr::instance().authenticate(sandbox.options().username, sandbox.options().password));
        ASSERT_TRUE(signedIn && signedIn->success);
    }

    // Spins until none of the notification service's connections is down.
    static bool waitForAllConnected()
    {
        return waitFor([] {
            return NotificationServiceMgr::instance().notificationService().connectionStateListenable().value()
                .disconnectedServices.isEmpty();
        }, 5000);
    }

    // The requests logged so far whose line holds requestLine ("GET /auth/settings").
    int served(const QString &requestLine) const
    {
        return int(std::count_if(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(requestLine); }));
    }
    // Those whose line ends with request, so that the path's longer relatives
    // (" GET /config/profiles/p1" for " GET /config/profiles") don't count.
    int servedEndingWith(const QString &request) const
    {
        return int(std::count_if(lines.begin(), lines.end(), [&](const QString &l) { return l.endsWith(request); }));
    }

    // The helper outlives the test: its listener must not write into a
    // fixture that has gone.
    ~SandboxSession() override { snackbars.cancel(); }

    // Keeps the snackbar messages shown from now on in messages.
    void keepSnackbars()
    {
        snackbars = SnackBarMessageHelper::instance().onSnackbar().listen(
            [this](const SnackbarMessage &m) { messages.push_back(m); });
    }

    SandboxServer sandbox{sandboxOptions()};
    AppTestEnvironment env;
    QStringList lines;
    std::vector<SnackbarMessage> messages;
    StreamSubscription snackbars;
};

} // namespace testsupport
