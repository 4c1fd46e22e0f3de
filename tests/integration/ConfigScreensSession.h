#pragma once

#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "pipeline/NotificationServiceMgr.h"
#include "support/AllServicesAt.h"
#include "support/AppTestEnvironment.h"
#include "support/BrokerLauncher.h"
#include "support/FakeBackend.h"
#include "support/LoopbackHost.h"
#include "support/MqttTestClient.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace testsupport {

// Signed in with the notification service running against a real mosquitto
// and every service at the fake back end; the snackbar messages shown are
// kept. The configuration screens' view models run on top of it.
class ConfigScreensSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        ASSERT_TRUE(backend.listen());
        backend.on("GET", "/topology/myannouncements", FakeAnswer::json("[]"));
        // The session loads some data as it starts (the custom categories), so
        // what a test serves must be there before.
        serveBeforeStart();
        ASSERT_TRUE(env.rememberServer(allServicesAt(backend.baseUrl(), LoopbackHost::textForCurrentTest(),
                                                     QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port()))));
        env.storeSession(QStringLiteral("admin.one"));
        ASSERT_TRUE(env.start(true).ok());
        ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
        ASSERT_TRUE(publisher.connectAndWait(broker));
        snackbars = SnackBarMessageHelper::instance().onSnackbar().listen(
            [this](const SnackbarMessage &m) { messages.push_back(m); });
    }

    // The helper outlives the test: its listener must not write into a
    // fixture that has gone.
    ~ConfigScreensSession() override { snackbars.cancel(); }

    virtual void serveBeforeStart() {}

    bool publish(const QString &topic, const QByteArray &payload = "{}")
    {
        return publisher.publishAndWait(topic, payload);
    }
    // The server's answer to a write: accepted, with the change message that
    // confirms it shortly after.
    FakeBackend::Handler acceptAndTell(const QString &topic, int status = 200)
    {
        return [this, topic, status](const FakeRequest &) {
            QTimer::singleShot(50, &publisher, [this, topic] { publisher.publish(topic, "{}"); });
            return FakeAnswer::statusOnly(status);
        };
    }
    bool errorShown(const QString &text) const
    {
        return waitFor([&] {
            for (const SnackbarMessage &m : messages)
                if (m.isError && m.message == text)
                    return true;
            return false;
        });
    }

    BrokerLauncher broker;
    FakeBackend backend;
    AppTestEnvironment env;
    MqttTestClient publisher;
    std::vector<SnackbarMessage> messages;
    StreamSubscription snackbars;
};

// The whole program's window, 1000 by 700, on that session's home screen.
class ConfigScreensWindow : public ConfigScreensSession
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ConfigScreensSession::SetUp());
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
        screen.window()->resize(1000, 700);
        ASSERT_TRUE(waitFor([&] { return screen.findItem(QStringLiteral("HomeDashboardView")) != nullptr; }));
    }
    void TearDown() override
    {
        EXPECT_EQ(screen.errors().toStdString(), "");
        screen.window()->close();
        ConfigScreensSession::TearDown();
    }

    QString location() const { return NavigationMgr::instance().router().location(); }

    ScreenTester screen;
};

// Disposes a view model of that type, given as the QObject a table of screens holds.
template <typename VM>
std::function<void(QObject *)> disposer()
{
    return [](QObject *o) { static_cast<VM *>(o)->dispose(); };
}

} // namespace testsupport
