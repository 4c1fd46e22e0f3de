#include "app/theme/MyTheme.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <gtest/gtest.h>

namespace {

bool bundled(const QString &file)
{
    return QFile::exists(QStringLiteral(":/assets/font/") + file);
}

// The text theme's families come with the program, whatever fonts the
// machine that built it or runs it has.
TEST(MyThemeFonts, TextFamiliesAreBundledAndLoad)
{
    const QStringList loaded = MyTheme::loadFonts();
    const MyTheme &theme = MyTheme::instance();
    const struct
    {
        const char *file;
        QString family;
        QString used;
    } cases[] = {{"yantramanav-latin-400-normal.woff2", MyTheme::bodyFontFamily, theme.bodyFamily()},
                 {"hind-vadodara-latin-400-normal.woff2", MyTheme::displayFontFamily, theme.displayFamily()}};
    for (const auto &c : cases) {
        ASSERT_TRUE(bundled(QString::fromLatin1(c.file))) << c.file;
        EXPECT_TRUE(loaded.contains(c.family)) << c.file;
        EXPECT_EQ(c.used, c.family);
        EXPECT_TRUE(QFontDatabase::styles(c.family).contains(QStringLiteral("Bold"))) << c.file;
    }
    EXPECT_EQ(theme.bodyMedium().family(), theme.bodyFamily());
    EXPECT_EQ(theme.titleLarge().family(), theme.displayFamily());
    EXPECT_EQ(theme.labelLarge().weight(), QFont::Medium);
}

TEST(MyThemeFonts, LicenceTextsAreBundled)
{
    for (const char *name : {"OFL1.txt", "OFL2.txt"}) {
        QFile file(QStringLiteral(":/assets/font/") + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(file.readAll().contains("SIL OPEN FONT LICENSE")) << name;
    }
}

// Icons are drawn by name through the font's ligatures: "home" is one glyph.
TEST(MyThemeFonts, IconNamesBecomeOneGlyph)
{
    if (!bundled(QStringLiteral("MaterialIcons-Regular.ttf")))
        GTEST_SKIP() << "icon font package not installed";
    MyTheme::loadFonts();
    EXPECT_EQ(MyTheme::instance().iconFamily(), MyTheme::iconFontFamily);
    QFont font(MyTheme::iconFontFamily);
    font.setPixelSize(24);
    const QFontMetricsF metrics(font);
    for (const char *name : {"home", "error_outline", "sentiment_dissatisfied", "warning"})
        EXPECT_LE(metrics.horizontalAdvance(QString::fromLatin1(name)), 25.0) << name;
}

} // namespace

namespace {

// The software scene graph, however it was asked for, draws no shadow
// effects. Qt keeps its backend for the whole process once a window exists,
// so the rule is checked on its inputs and the live answer on a real window.
TEST(MyThemeShadows, OffOnTheSoftwareSceneGraphOnly)
{
    struct Case
    {
        const char *backend;
        const char *variable;
        bool shadows;
    };
    for (const Case &c : {Case{"", "", true}, Case{"software", "", false}, Case{"Software", "", false},
                          Case{"", "software", false}, Case{"", "SOFTWARE", false}, Case{"openvg", "", true},
                          Case{"", "rhi", true}, Case{"rhi", "software", true}}) {
        SCOPED_TRACE(std::string(c.backend) + "/" + c.variable);
        EXPECT_EQ(MyTheme::shadowsFor(QString::fromLatin1(c.backend), QString::fromLatin1(c.variable)), c.shadows);
    }
    // Whatever this process started with, a window drawing in software has
    // no shadows and one drawing through shaders has them.
    QQuickWindow window;
    const bool software = window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    EXPECT_EQ(MyTheme::shadows(), !software);
}

} // namespace
