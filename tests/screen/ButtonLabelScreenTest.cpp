/*
 * Opens the setup and login screens in the complete application and checks that the font of one
 * button on each leaves the capitalization alone.
 */
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "support/ScopedNavigation.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QFont>
#include <QQuickItem>
#include <gtest/gtest.h>

using testsupport::waitFor;

namespace {

// The style upper-cases button labels unless the font says otherwise; the
// screens' texts are shown as written.
TEST(ButtonLabelScreen, ButtonsShowTheirTextsAsWritten)
{
    testsupport::ScopedNavigation navigation(false);
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
    const std::pair<const char *, const char *> buttons[] = {{"/setup", "saveButton"}, {"/login", "loginButton"}};
    for (const auto &[path, name] : buttons) {
        SCOPED_TRACE(name);
        navigation.mgr().goToPath(QString::fromLatin1(path));
        QQuickItem *button = nullptr;
        // The button is looked up again on each poll, because it exists only once its screen has
        // been built.
        ASSERT_TRUE(waitFor([&] {
            button = screen.findItem(QString::fromLatin1(name));
            return button && button->isVisible();
        }));
        // MixedCase is QFont's setting for drawing text without changing its case.
        EXPECT_EQ(button->property("font").value<QFont>().capitalization(), QFont::MixedCase);
    }
}

} // namespace
