/*
 * Hosts small pieces of QML in a window on the started program, with a fake back end, and checks
 * how time displays, category icons and a painted ring of dots look and react. The fixture writes
 * each piece to a temporary file and loads it; the tests then read properties by object name. The
 * clock, the relative time setting and the ringing notification are shared by the whole process,
 * so tests change them freely and TearDown puts them back. A change of the ringing notification is
 * followed by a flush of queued calls before the icons are looked at.
 */
#include "app/session/AuthenticationMgr.h"
#include "app/theme/ColorScheme.h"
#include "app/theme/MyTheme.h"
#include "core/ColorHelper.h"
#include "core/DateTimeHelper.h"
#include "pipeline/AlarmingNotificationIdProvider.h"
#include "repositories/AllCustomCategoriesRepo.h"
#include "support/ConfigurationAnswers.h"
#include "support/EventLoopFlush.h"
#include "support/QtPrinters.h"
#include "support/ScreenTester.h"
#include "support/ServerBackedApp.h"
#include "support/WaitFor.h"

#include <QColor>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::waitFor;

namespace {

bool flushed()
{
    return testsupport::flushQueuedCalls();
}


// A page of inline QML, hosted in a window, on the started program (so the
// custom categories load from the fake back end).
class InlinePage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The answers are registered before start(), so that a request made while the program
        // starts already finds them.
        app.backend.on("GET", "/categories/version", FakeAnswer::text("1"));
        nlohmann::ordered_json still = testsupport::customCategory(QStringLiteral("c-still"));
        still["animationType"] = 0;
        // Read with alpha first: ff, 00, ff, 00 is opaque green, the QColor(0, 255, 0) expected in
        // the case table.
        still["iconColor"] = "ff00ff00";
        nlohmann::ordered_json wiggling = testsupport::customCategory(QStringLiteral("c-wiggle"));
        app.backend.on("GET", "/categories/custom",
                       FakeAnswer::json(testsupport::customCategoriesAnswer({still, wiggling})));
        ASSERT_TRUE(app.start());
    }
    void TearDown() override
    {
        // The page goes first, so that its items don't react to the resets below.
        screen.unload();
        // Set only in tests that called customCategoriesLoaded(). The exchange empties the member
        // before the release, so this hold is given back once.
        if (customCategories)
            std::exchange(customCategories, nullptr)->release();
        AlarmingNotificationIdProvider::instance().setNotificationId(std::nullopt);
        AuthenticationMgr::instance().userSettingsMgr().isRelativeTime.setValue(true);
        DateTimeHelper::setClock({});
        EXPECT_EQ(screen.errors(), QString());
    }

    bool load(const QByteArray &body)
    {
        QFile file(dir.filePath(QStringLiteral("Page.qml")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write("import QtQuick\nimport QtQuick.Controls\nimport Korimba\n" + body);
        // Closing writes out what is still buffered; the engine opens the file by its URL next.
        file.close();
        return screen.loadUrl(QUrl::fromLocalFile(file.fileName()));
    }
    QObject *find(const char *name) const { return screen.find(QString::fromLatin1(name)); }
    QVariant prop(const char *name, const char *property) const
    {
        // A missing object gives an invalid QVariant, which converts to an empty string, 0 or
        // false, so a check for a real value fails instead of crashing.
        QObject *o = find(name);
        return o ? o->property(property) : QVariant();
    }
    // Holds the custom categories, as the notification service does for the
    // session, until they are in, so the icons built next read them.
    bool customCategoriesLoaded()
    {
        // Given back in TearDown, which releases one hold: call this once in a test, and before
        // load().
        customCategories = AllCustomCategoriesRepo::acquire();
        return waitFor([&] { return customCategories->customCategoriesState.value().hasData(); });
    }
    // A null id means that nothing rings.
    static void ring(const char *id)
    {
        AlarmingNotificationIdProvider::instance().setNotificationId(id ? std::optional(QString::fromLatin1(id))
                                                                        : std::nullopt);
    }

    // Members are destroyed in reverse order, so the program outlives the screen and the
    // categories that depend on it.
    testsupport::ServerBackedApp app;
    testsupport::ScreenTester screen;
    QTemporaryDir dir;
    std::shared_ptr<AllCustomCategoriesRepo> customCategories;
};

TEST_F(InlinePage, ATimeDisplayFollowsTheUsersSettingAtOnce)
{
    // Three seconds after the first time shown, hence "Now". Months count from 0 in a JavaScript
    // Date, so new Date(2024, 2, 10) below is March 10 as well.
    const QDateTime now(QDate(2024, 3, 10), QTime(9, 30, 3), Qt::LocalTime);
    DateTimeHelper::setClock([now] { return now; });
    ASSERT_TRUE(load("Column { property date shown: new Date(2024, 2, 10, 9, 30, 0)\n"
                     " TimeDisplayWidget { time: parent.shown }\n"
                     " TimeDisplayWidget { time: new Date(2023, 2, 10, 9, 30, 0) } }"));
    EXPECT_EQ(prop("relativeTimeText", "text").toString(), QStringLiteral("Now"));
    EXPECT_EQ(prop("timeTooltip", "text").toString(), QStringLiteral("Mar 10, 2024 9:30:00 AM"));
    EXPECT_FALSE(find("absoluteTimeText"));

    AuthenticationMgr::instance().userSettingsMgr().isRelativeTime.setValue(false);
    EXPECT_TRUE(testsupport::ScreenTester::findAll(qobject_cast<QQuickItem *>(screen.root()), QStringLiteral("relativeTimeText")).isEmpty());
    QList<QString> texts;
    for (QQuickItem *text : testsupport::ScreenTester::findAll(qobject_cast<QQuickItem *>(screen.root()), QStringLiteral("absoluteTimeText")))
        texts.append(text->property("text").toString());
    // The absolute form depends on the distance from the fixed clock: the same day gives the time
    // alone, a year earlier gives the date.
    EXPECT_EQ(texts, QList<QString>({QStringLiteral("9:30 AM"), QStringLiteral("Mar 10, 2023")}));

    AuthenticationMgr::instance().userSettingsMgr().isRelativeTime.setValue(true);
    EXPECT_EQ(prop("relativeTimeText", "text").toString(), QStringLiteral("Now"));
}

TEST_F(InlinePage, TheTooltipOpensAfterThePointerRestsOnTheTime)
{
    ASSERT_TRUE(load("TimeDisplayWidget { time: new Date() }"));
    QQuickItem *text = screen.findItem(QStringLiteral("relativeTimeText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(prop("timeTooltip", "delay").toInt(), 200);
    // The point lies just inside the text's corner, mapped to window coordinates. The wait then
    // has to outlast the tooltip's delay of 200 ms.
    QTest::mouseMove(screen.window(), text->mapToScene(QPointF(4, 4)).toPoint());
    EXPECT_TRUE(waitFor([&] { return prop("timeTooltip", "visible").toBool(); }));
}

struct IconCase
{
    const char *what;
    const char *categoryId;
    const char *icon;
    QColor color;          // invalid: the theme's icon colour
    const char *moving;    // the moving form's objectName, or null when it stays still
    // GoogleTest finds this through argument-dependent lookup and prints the case's name instead
    // of its raw bytes.
    friend void PrintTo(const IconCase &c, std::ostream *os) { *os << c.what; }
};

class CategoryIcon : public InlinePage, public ::testing::WithParamInterface<IconCase>
{
};

TEST_P(CategoryIcon, ShowsTheCategoryIconAndMovesOnlyWhileItsNotificationRings)
{
    const IconCase &c = GetParam();
    ASSERT_TRUE(customCategoriesLoaded());
    ASSERT_TRUE(load(QByteArray("MyAnimatedNotificatonIcon { notificationId: \"n-1\"; categoryId: \"") + c.categoryId
                     + "\"; icon: Component { MyNotificationIcon { categoryId: \"" + c.categoryId + "\" } } }"));
    EXPECT_EQ(prop("notificationIcon", "name").toString(), QString::fromLatin1(c.icon));
    const QColor expected = c.color.isValid() ? c.color : MyTheme::instance().colors()->onSurface();
    EXPECT_EQ(prop("notificationIcon", "color").value<QColor>(), expected);
    // The icon is loaded while nothing rings, so neither moving form may exist yet.
    EXPECT_FALSE(find("wiggleAnimation"));
    EXPECT_FALSE(find("swingAnimation"));

    ring("n-1");
    ASSERT_TRUE(flushed());
    if (c.moving) {
        ASSERT_TRUE(find(c.moving));
        // The icon itself sits inside the moving form.
        EXPECT_EQ(prop("notificationIcon", "name").toString(), QString::fromLatin1(c.icon));
    } else {
        EXPECT_FALSE(find("wiggleAnimation"));
        EXPECT_FALSE(find("swingAnimation"));
        EXPECT_TRUE(find("notificationIcon"));
    }

    ring(nullptr);
    ASSERT_TRUE(flushed());
    EXPECT_FALSE(find("wiggleAnimation"));
    EXPECT_FALSE(find("swingAnimation"));
    EXPECT_TRUE(find("notificationIcon"));
}

// These values are computed when the tests are registered, before a SetUp has run, so
// getColorFromCategory must know 19 and 14 without a started program.
INSTANTIATE_TEST_SUITE_P(
    Categories, CategoryIcon,
    ::testing::Values(
        IconCase{"code blue", "19", "radio_button_checked", *ColorHelper::getColorFromCategory("19"), "wiggleAnimation"},
        IconCase{"nurse call", "14", "notifications_active", *ColorHelper::getColorFromCategory("14"), "swingAnimation"},
        IconCase{"neither built-in nor custom", "c-none", "notifications_active", QColor(), "swingAnimation"},
        IconCase{"custom, no animation", "c-still", "notifications_active", QColor(0, 255, 0), nullptr},
        IconCase{"custom, wiggle", "c-wiggle", "notifications_active", QColor(0xef, 0x6c, 0x00), "wiggleAnimation"}));

TEST_F(InlinePage, TheMovementFollowsTheRingingFromOneNotificationToTheNext)
{
    ASSERT_TRUE(load("Row {\n"
                     " MyAnimatedNotificatonIcon { objectName: \"a\"; notificationId: \"A\"; categoryId: \"19\";"
                     "  icon: Component { MyIcon { name: \"a\" } } }\n"
                     " MyAnimatedNotificatonIcon { objectName: \"b\"; notificationId: \"B\"; categoryId: \"19\";"
                     "  icon: Component { MyIcon { name: \"b\" } } } }"));
    // Searches below the named icon only, since both icons use the same object name for their
    // moving form.
    const auto movingIn = [&](const char *icon) {
        return testsupport::ScreenTester::findAll(screen.findItem(QString::fromLatin1(icon)), QStringLiteral("wiggleAnimation")).size() == 1;
    };
    ring("A");
    ASSERT_TRUE(flushed());
    EXPECT_TRUE(movingIn("a"));
    // It moves: the shift changes over time.
    QObject *wiggle = find("wiggleAnimation");
    const qreal first = wiggle->property("shift").toReal();
    // qFuzzyCompare doesn't work against 0, which the shift may pass through, so 1 is added to
    // both sides.
    EXPECT_TRUE(waitFor([&] { return !qFuzzyCompare(1 + wiggle->property("shift").toReal(), 1 + first); }, 1000));

    // One id is held at a time, so ringing B also ends the ringing of A.
    ring("B");
    ASSERT_TRUE(flushed());
    EXPECT_TRUE(movingIn("b"));
    EXPECT_FALSE(movingIn("a"));
}

TEST_F(InlinePage, TheCodeAlertsIconPaintsNineDotsOnItsRing)
{
    // The icon is 38 wide and starts at 31, so its centre is at 31 + 19 = 50 both ways.
    ASSERT_TRUE(load("Item { width: 100; height: 100\n"
                     " CodeAlertsIconWidget { objectName: \"icon\"; x: 31; y: 31 } }"));
    EXPECT_EQ(prop("icon", "implicitWidth").toReal(), 38);
    // Nine dots stand 360 / 9 = 40 degrees apart, which puts the fifth at 4 * 40 = 160.
    EXPECT_EQ(prop("codeAlertsIconPainter", "colors").toList().size(), 9);
    const QImage frame = screen.window()->grabWindow();
    ASSERT_FALSE(frame.isNull());
    const qreal dpr = frame.devicePixelRatio();
    // The grabbed image is in device pixels: at a ratio of 2, the point (69, 50) is read at (138,
    // 100).
    const auto at = [&](qreal x, qreal y) { return frame.pixelColor(QPoint(int(x * dpr), int(y * dpr))); };
    // Canvas centre (50, 50); ring radius 19. The first dot, grey, at the right edge's middle.
    EXPECT_EQ(at(50 + 19, 50).name(), QStringLiteral("#9e9e9e"));
    // The fifth, black, at 160 degrees; the dots reach past the canvas edge.
    EXPECT_EQ(at(50 + 19 * std::cos(qDegreesToRadians(160.0)), 50 + 19 * std::sin(qDegreesToRadians(160.0))).name(),
              QStringLiteral("#000000"));
    // x = 74 is 5 beyond the canvas, which ends at 31 + 38 = 69, so a dot clipped at the edge
    // would fail here.
    EXPECT_EQ(at(50 + 19 + 5, 50).name(), QStringLiteral("#9e9e9e"));
}

} // namespace
