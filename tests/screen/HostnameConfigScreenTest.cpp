#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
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

} // namespace
