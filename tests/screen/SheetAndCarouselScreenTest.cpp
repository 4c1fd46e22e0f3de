/*
 * Checks a bottom sheet and a page carousel on small QML pages that the tests hold as strings. The
 * fixture writes a page to a temporary file, loads it into a window and offers lookups, state
 * checks and a stepwise mouse drag. Tests act through functions called on the root object or
 * through mouse events, then wait for animated results before reading properties. The carousel
 * page also records its page changes in an array, which shows both how many there were and who
 * caused them.
 */
#include "app/theme/ColorScheme.h"
#include "app/theme/MyTheme.h"
#include "support/QtPrinters.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitFor;

namespace {

class SharedPage : public ::testing::Test
{
protected:
    // Runs after each test, so a QML error gathered at any point fails it even when its own checks
    // passed.
    void TearDown() override { EXPECT_EQ(screen.errors(), QString()); }

    // The body starts right at the root object, as the imports are put before it here. Returns
    // false when the file cannot be written or the page does not load.
    bool load(const QByteArray &body)
    {
        QFile file(dir.filePath(QStringLiteral("Page.qml")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write("import QtQuick\nimport QtQuick.Controls\nimport Korimba\n" + body);
        // Closing flushes the buffered text, so the engine reads the whole page.
        file.close();
        return screen.loadUrl(QUrl::fromLocalFile(file.fileName()));
    }
    QObject *find(const char *name) const { return screen.find(QString::fromLatin1(name)); }
    // Not the opposite of closed(): a popup counts as opened only once its enter transition is
    // over, and stays visible until its exit transition ends, so in between both are false. Both
    // are also false when no such object exists.
    bool opened(const char *sheet) const
    {
        QObject *o = find(sheet);
        return o && o->property("opened").toBool();
    }
    bool closed(const char *sheet) const
    {
        QObject *o = find(sheet);
        return o && !o->property("visible").toBool();
    }
    // Moves in 12 steps of 16 ms, since a single jump would not look like a drag to the handlers.
    // Multiplying before dividing makes the last step land exactly on the target: from x 600 to
    // 150, step 4 is at 450 and step 12 at 150.
    void drag(QPoint from, QPoint to)
    {
        QWindow *w = screen.window();
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
        const int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            QTest::mouseMove(w, from + (to - from) * i / steps, 16);
        }
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to, 16);
    }

    testsupport::ScreenTester screen;
    // GoogleTest builds a new fixture for each test, so each one writes Page.qml into a directory
    // of its own.
    QTemporaryDir dir;
};

const QByteArray sheetPage = "Item {\n"
                             " ModalBottomSheet { id: sheet; objectName: \"sheet\"\n"
                             "  Rectangle { objectName: \"sheetContent\"; implicitHeight: 200; implicitWidth: 100 } }\n"
                             " function openSheet() { sheet.open() }\n"
                             " function closeSheet() { sheet.close() } }";

TEST_F(SharedPage, TheBottomSheetRisesOverAScrimAndClosesByCallOrByATapOnTheScrim)
{
    ASSERT_TRUE(load(sheetPage));
    EXPECT_TRUE(closed("sheet"));
    QMetaObject::invokeMethod(screen.root(), "openSheet");
    ASSERT_TRUE(waitFor([&] { return opened("sheet"); }));
    QObject *sheet = find("sheet");
    EXPECT_TRUE(sheet->property("modal").toBool());
    // Its content's height, at the bottom of the 800 by 600 window.
    EXPECT_EQ(sheet->property("height").toReal(), 222);
    // The content's 200 and the 22 the sheet adds make 222, which puts the top edge at 378.
    EXPECT_EQ(sheet->property("y").toReal(), 600 - 222);
    QQuickItem *scrim = screen.findItem(QStringLiteral("bottomSheetScrim"));
    ASSERT_TRUE(scrim);
    // rgb() ignores alpha, so the scrim's opacity is not compared.
    EXPECT_EQ(scrim->property("color").value<QColor>().rgb(), MyTheme::instance().colors()->scrim().rgb());

    QMetaObject::invokeMethod(screen.root(), "closeSheet");
    ASSERT_TRUE(waitFor([&] { return closed("sheet"); }));

    QMetaObject::invokeMethod(screen.root(), "openSheet");
    ASSERT_TRUE(waitFor([&] { return opened("sheet"); }));
    // At y 100 the click is well above the sheet's top edge at 378, so it hits the scrim.
    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 100));
    EXPECT_TRUE(waitFor([&] { return closed("sheet"); }));
}

TEST_F(SharedPage, TheBottomSheetClosesWhenDraggedDownAndNeverOpensByASwipeUp)
{
    ASSERT_TRUE(load(sheetPage));
    drag(QPoint(400, 598), QPoint(400, 300));
    // The condition must stay false for the whole wait; a single check right after the drag could
    // miss a sheet still on its way up.
    EXPECT_FALSE(waitFor([&] { return opened("sheet"); }, 300));

    QMetaObject::invokeMethod(screen.root(), "openSheet");
    ASSERT_TRUE(waitFor([&] { return opened("sheet"); }));
    // Starts at y 390, 12 below the sheet's top edge, and pulls down by 200 of its 222.
    drag(QPoint(400, 600 - 210), QPoint(400, 590));
    EXPECT_TRUE(waitFor([&] { return closed("sheet"); }));
}

TEST_F(SharedPage, ATallSheetStopsAtItsShareOfTheWindow)
{
    ASSERT_TRUE(load("Item {\n"
                     " ModalBottomSheet { id: sheet; objectName: \"sheet\"\n"
                     "  Rectangle { implicitHeight: 2000 } }\n"
                     " function openSheet() { sheet.open() } }"));
    QMetaObject::invokeMethod(screen.root(), "openSheet");
    ASSERT_TRUE(waitFor([&] { return opened("sheet"); }));
    // The limit is 337.5, far below the 2000 asked for; dividing by 16.0 keeps the half that
    // integer division would drop.
    EXPECT_EQ(find("sheet")->property("height").toReal(), 600 * 9 / 16.0);
}

// push() alters the array in place without a change signal, hence the explicit changesChanged().
const QByteArray carouselPage = "PageCarousel {\n"
                                " id: carousel; objectName: \"carousel\"\n"
                                " model: [\"a\", \"b\", \"c\"]\n"
                                " initialIndex: 1\n"
                                " property var changes: []\n"
                                " onPageChanged: (index, previous, byUser) => {\n"
                                "  changes.push([index, previous, byUser]); changesChanged() }\n"
                                " pageDelegate: Rectangle { required property int index; required property string modelData\n"
                                "  objectName: \"page_\" + modelData }\n"
                                " indicator: Text { objectName: \"strip\"; text: carousel.currentIndex + \"/\" + carousel.count } }";

QVariantList changes(QObject *carousel)
{
    return carousel->property("changes").toList();
}

TEST_F(SharedPage, TheCarouselShowsThePagesInModelOrderFromTheInitialOne)
{
    ASSERT_TRUE(load(carouselPage));
    QObject *carousel = screen.root();
    EXPECT_EQ(carousel->property("count").toInt(), 3);
    EXPECT_EQ(carousel->property("currentIndex").toInt(), 1);
    QStringList order;
    for (int i = 0; i < 3; ++i) {
        QVariant pageValue;
        // Untyped QML functions take and return QVariant, so the argument types must be given this
        // way for the call to match.
        QMetaObject::invokeMethod(carousel, "itemAt", Q_RETURN_ARG(QVariant, pageValue), Q_ARG(QVariant, i));
        auto *page = pageValue.value<QQuickItem *>();
        ASSERT_TRUE(page);
        order.append(page->objectName());
        EXPECT_EQ(page->width(), 800) << i;
    }
    EXPECT_EQ(order, QStringList({"page_a", "page_b", "page_c"}));
    EXPECT_EQ(find("strip")->property("text").toString(), QStringLiteral("1/3"));
    // Opening on the initial page is no page change.
    EXPECT_TRUE(changes(carousel).isEmpty());
    // The index is right at once, but the position may settle later, so it is waited for.
    EXPECT_TRUE(waitFor([&] { return screen.findItem(QStringLiteral("page_b"))->mapToScene({0, 0}).x() == 0; }));

    QMetaObject::invokeMethod(carousel, "setCurrentIndex", Q_ARG(QVariant, 2));
    EXPECT_EQ(find("strip")->property("text").toString(), QStringLiteral("2/3"));
    ASSERT_EQ(changes(carousel).size(), 1);
    // Each record is new index, previous index, byUser; a call from code must report false.
    EXPECT_EQ(changes(carousel)[0].toList(), QVariantList({2, 1, false}));
    // There is no page past the last one, nor before the first.
    for (int beyond : {3, -1}) {
        QMetaObject::invokeMethod(carousel, "setCurrentIndex", Q_ARG(QVariant, beyond));
        EXPECT_EQ(carousel->property("currentIndex").toInt(), 2) << beyond;
    }
    EXPECT_EQ(changes(carousel).size(), 1);
}

TEST_F(SharedPage, ADragWithTheMouseMovesOnePageAndCountsAsTheUsers)
{
    ASSERT_TRUE(load(carouselPage));
    QObject *carousel = screen.root();
    // The drag has to begin with the initial page at rest, or it would start from a moving view.
    ASSERT_TRUE(waitFor([&] { return screen.findItem(QStringLiteral("page_b"))->mapToScene({0, 0}).x() == 0; }));
    // 450 to the left is more than half of the 800 wide page, and must lead from page 1 to page 2.
    drag(QPoint(600, 300), QPoint(150, 300));
    ASSERT_TRUE(waitFor([&] { return carousel->property("currentIndex").toInt() == 2; }));
    ASSERT_EQ(changes(carousel).size(), 1);
    EXPECT_EQ(changes(carousel)[0].toList(), QVariantList({2, 1, true}));
}

} // namespace
