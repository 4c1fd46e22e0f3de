#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "screens/hostnameconfig/HostnameConfigVM.h"
#include "support/ScopedNavigation.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <gtest/gtest.h>

using testsupport::waitFor;

namespace {

TEST(HostnameConfigScreen, SaveFollowsTheFieldAndTheBackArrowLeadsToLogin)
{
    testsupport::ScopedNavigation navigation(false);
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
    navigation.mgr().goToPath(QStringLiteral("/setup"));
    ASSERT_TRUE(waitFor([&] { return screen.findItem(QStringLiteral("hostnameField")) != nullptr; }));

    auto enabled = [&](const char *name) { return screen.findItem(QString::fromLatin1(name))->isEnabled(); };
    EXPECT_EQ(screen.find(QStringLiteral("hostnameField"))->property("text").toString(), QString());
    EXPECT_FALSE(enabled("saveButton"));
    ASSERT_TRUE(screen.setText(QStringLiteral("hostnameField"), QStringLiteral("h")));
    EXPECT_TRUE(enabled("saveButton"));
    ASSERT_TRUE(screen.setText(QStringLiteral("hostnameField"), QString()));
    EXPECT_FALSE(enabled("saveButton"));

    ASSERT_TRUE(screen.click(QStringLiteral("backButton")));
    EXPECT_TRUE(waitFor([&] { return navigation.router().location() == QStringLiteral("/login"); }));
}

// The page reads the view model's data state: progress while it loads, then
// the message of a failure, with Save back for another try.
TEST(HostnameConfigScreen, ShowsTheDiscoveryStateOfItsViewModel)
{
    testsupport::ScopedNavigation navigation(false);
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
    navigation.mgr().goToPath(QStringLiteral("/setup"));
    ASSERT_TRUE(waitFor([&] { return screen.find(QStringLiteral("HostnameConfigView")) != nullptr; }));
    auto *vm = qobject_cast<HostnameConfigVM *>(
        screen.find(QStringLiteral("HostnameConfigView"))->property("vm").value<QObject *>());
    ASSERT_TRUE(vm);
    auto progress = [&] { return screen.findItem(QStringLiteral("hostnameProgress"))->isVisible(); };
    auto message = [&] { return screen.find(QStringLiteral("hostnameError"))->property("message").toString(); };
    auto saveEnabled = [&] { return screen.findItem(QStringLiteral("saveButton"))->isEnabled(); };

    vm->state.setValue(DataState<bool>::loading());
    EXPECT_TRUE(progress());
    EXPECT_EQ(message(), QString());
    EXPECT_FALSE(saveEnabled());

    vm->state.setValue(DataState<bool>({.error = QStringLiteral("Unable to connect"), .data = true}));
    EXPECT_FALSE(progress());
    EXPECT_EQ(message(), QStringLiteral("Unable to connect"));
    EXPECT_TRUE(saveEnabled());
}

} // namespace
