#include "app/window/DesktopIdentity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// The identity the program takes at start: the desktop entry its installed
// files are named by, and an icon of every rendered size for its windows.
TEST(DesktopIdentityTest, TheProgramTakesItsDesktopEntryAndItsIcon)
{
    const QString testName = QGuiApplication::applicationName();
    const QString testOrganization = QGuiApplication::organizationName();
    DesktopIdentity::apply();
    const QString desktopFileName = QGuiApplication::desktopFileName();
    const QString name = QGuiApplication::applicationName();
    const QIcon icon = QGuiApplication::windowIcon();
    QGuiApplication::setApplicationName(testName);
    QGuiApplication::setOrganizationName(testOrganization);
    QGuiApplication::setDesktopFileName(QString());
    QGuiApplication::setWindowIcon(QIcon());

    EXPECT_EQ(DesktopIdentity::desktopEntry, QStringLiteral(KORIMBA_APP_ID));
    EXPECT_EQ(desktopFileName, QStringLiteral(KORIMBA_APP_ID));
    EXPECT_EQ(name, QStringLiteral("Korimba"));
    const QList<QSize> expected{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}, {512, 512}};
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, expected);
    // Drawn, not an empty picture: the tile's colour beside the bell.
    const QImage small = icon.pixmap(QSize(48, 48)).toImage();
    ASSERT_EQ(small.size(), QSize(48, 48));
    EXPECT_EQ(small.pixelColor(4, 24).name(), QStringLiteral("#415f91"));
    EXPECT_EQ(small.pixelColor(24, 24).name(), QStringLiteral("#ffffff"));
}

} // namespace
