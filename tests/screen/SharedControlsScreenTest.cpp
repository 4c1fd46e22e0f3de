/*
 * Loads two shared widgets from their QML files, an error box and a theme selector, and checks
 * that each follows its inputs in both directions. Items are found by object name and read through
 * their properties. The selector shares its mode with the whole process through ThemeModeProvider,
 * so that test starts from a known mode and puts System back at the end.
 */
#include "app/theme/MyTheme.h"
#include "app/theme/ThemeModeProvider.h"
#include "support/QtPrinters.h"
#include "support/ScreenTester.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

TEST(ErrorBoxScreen, closedByTheUserItReappearsWithTheNextError)
{
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/widgets/ErrorBoxWidget.qml"),
                            {{QStringLiteral("message"), QStringLiteral("Host not found")}}))
        << screen.errors().toStdString();
    auto *box = qobject_cast<QQuickItem *>(screen.root());
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(screen.find(QStringLiteral("errorBoxText"))->property("text").toString(), QStringLiteral("Host not found"));
    EXPECT_EQ(box->property("color").value<QColor>(), MyTheme::instance().colors()->error());

    ASSERT_TRUE(screen.click(QStringLiteral("errorBoxClose")));
    EXPECT_FALSE(box->isVisible());

    // Nothing sets the box visible here: a changed message alone must bring it back after the
    // close.
    box->setProperty("message", QStringLiteral("Service Unavailable (503)"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(screen.find(QStringLiteral("errorBoxText"))->property("text").toString(),
              QStringLiteral("Service Unavailable (503)"));
}

TEST(ThemeSelectScreen, choosingAnEntrySetsTheModeAndTheChoiceFollowsTheMode)
{
    ThemeModeProvider &provider = ThemeModeProvider::instance();
    provider.setThemeMode(ThemeModeProvider::ThemeMode::System);
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/widgets/ThemeSelectWidget.qml"))) << screen.errors().toStdString();
    QObject *select = screen.find(QStringLiteral("themeSelect"));
    EXPECT_EQ(screen.find(QStringLiteral("themeSelectLabel"))->property("text").toString(), QStringLiteral("Appearance:"));
    EXPECT_EQ(select->property("displayText").toString(), QStringLiteral("System"));

    // Setting currentIndex from code does not emit activated, which the control sends only for a
    // user's choice, so the signal is invoked by hand.
    select->setProperty("currentIndex", 2);
    QMetaObject::invokeMethod(select, "activated", Q_ARG(int, 2));
    EXPECT_EQ(provider.themeModeValue(), ThemeModeProvider::ThemeMode::Dark);

    provider.setThemeMode(ThemeModeProvider::ThemeMode::Light);
    EXPECT_EQ(select->property("displayText").toString(), QStringLiteral("Light"));

    // The provider is a singleton: Light left here would reach later tests in the same process.
    provider.setThemeMode(ThemeModeProvider::ThemeMode::System);
    MyTheme::instance().settle();
}

} // namespace
