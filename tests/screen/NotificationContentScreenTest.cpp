/*
 * Drives the notification details screen with JSON answers from a fake HTTP back end and checks
 * what each kind of content shows: lab reports, patient alarms, simple texts and undeliverable
 * notices. open() registers the content and details answers, builds the view model, loads the QML
 * and waits until both have arrived; the tests then read items by object name and compare their
 * positions in scene coordinates. The JSON samples at the top are shared, so changing a value
 * there moves expected numbers in several tests. Other cases cover keyboard use, very large
 * answers, and Spanish texts in another time zone.
 */
#include "app/session/AuthenticationMgr.h"
#include "core/AppStrings.h"
#include "core/DateTimeHelper.h"
#include "screens/common/ListText.h"
#include "screens/notificationcontent/NotificationContentVM.h"
#include "screens/notificationdetails/NotificationDetailsVM.h"
#include "support/QtPrinters.h"
#include "support/ScopedAppStrings.h"
#include "support/ScopedTimeZone.h"
#include "support/ScreenTester.h"
#include "support/ServerBackedApp.h"
#include "support/WaitFor.h"

#include <QAccessible>
#include <QColor>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using testsupport::FakeAnswer;
using testsupport::ScreenTester;
using testsupport::waitFor;

namespace {

// Returns a member without surrounding braces, to be joined into a larger object by the caller.
// The title is inserted unescaped, so it must not contain quotes or backslashes. The fixed time is
// the one the time zone test converts.
QByteArray baseData(const char *id, int type, const char *title)
{
    return QByteArray(R"("baseData":{"id":")") + id + R"(","categoryId":"22","type":)" + QByteArray::number(type)
           + R"(,"title":")" + title
           + R"(","locationId":"room-1","locationName":"Room 101","locationType":4,"time":"2026-01-05T02:15:30Z"})";
}

// Five values sent out of name order: one at each limit, one far below, one
// far above and one in the middle of its range.
const QByteArray labReport = "{\"notificationType\":1," + baseData("l1", 1, "Electrolytes")
                             + R"(,"patientId":"p1","patientName":"Ana Ruiz","data":{"labReportValue":2,"rangeResults":[)"
                               R"({"name":"Na","value":15,"lowerLimit":10,"upperLimit":20,"unit":"mmol/L"},)"
                               R"({"name":"K","value":7.25,"lowerLimit":3.5,"upperLimit":5.1,"unit":"mmol/L"},)"
                               R"({"name":"Ca","value":2.1,"lowerLimit":2.1,"upperLimit":2.6,"unit":"mmol/L"},)"
                               R"({"name":"Glu","value":-40,"lowerLimit":70,"upperLimit":100,"unit":"mg/dL"},)"
                               R"({"name":"Cl","value":106,"lowerLimit":98,"upperLimit":106,"unit":"mmol/L"}]}})";

// One colour is written in three ways, with a leading FF, with a # and bare, and all must come out
// as #1565C0. HR is above its high limit with isError false, while BMI has isError true, which
// tells a flag sent by the server from one worked out from the limits.
const QByteArray patientAlarm = "{\"notificationType\":2," + baseData("a1", 2, "Red alarm")
                                + R"(,"patientId":"p1","patientName":"Ana Ruiz","data":{"type":3,"numericValues":[)"
                                  R"({"label":"BG","low":"70","high":"140","value":"95","hexColor":"FF1565C0"},)"
                                  R"({"label":"SpO2","low":"90","high":"100","value":"97","hexColor":"#1565C0"},)"
                                  R"({"label":"HR","low":"50","high":"120","value":"145","hexColor":"1565C0","isError":false},)"
                                  R"({"label":"BMI","low":"18","high":"25","value":"31","hexColor":"1565C0","isError":true}],)"
                                  R"("alarmColorHex":"B71C1C","alarmText":"HR HIGH"}})";

// The undelivered id and type 0 lead to the second request, for the simple text n0_3, whose answer
// stands inside the notice's frame.
const QByteArray undeliverable = "{" + baseData("u1", 3, "Bed exit not delivered")
                                 + R"(,"reason":2,"undeliveredNotificationId":"n0_3","undeliveredNotificationType":0})";

const QByteArray innerSimpleText = "{\"notificationType\":0," + baseData("n0", 0, "Bed exit")
                                   + R"(,"message":"Patient left the bed.","patientName":"Ana Ruiz"})";

// Puts items with different parents into one coordinate system, so that their rectangles can be
// compared.
QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}
std::string rectText(const QQuickItem *item)
{
    const QRectF r = sceneRect(item);
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The details screen of one notification of the given type, with its real
// content view and view models, against the fake back end over HTTP.
class NotificationContentScreen : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override
    {
        // Errors are read before unloading, and the view model is disposed only after the QML that
        // binds to it is gone.
        EXPECT_EQ(screen.errors(), QString());
        screen.unload();
        if (vm)
            vm->dispose();
        // The time setting and the clock are global and outlive the fixture; left as the Spanish
        // test sets them, they would change the times in later tests.
        AuthenticationMgr::instance().userSettingsMgr().isRelativeTime.setValue(true);
        DateTimeHelper::setClock({});
    }
    // Opens the screen `width` wide and waits for its content and options.
    void open(const char *id, NotificationType type, const char *contentPath, const QByteArray &content,
              const QByteArray &details, int width = 800)
    {
        // Both answers must be in place before the view model exists, since it is what leads to
        // the requests. The id is appended to the path, as in /history/lab-report/l1_3.
        app.backend.on("GET", QByteArray(contentPath) + id, FakeAnswer::json(content));
        app.backend.on("GET", QByteArray("/notifications/") + id + "/details", FakeAnswer::json(details));
        vm = std::make_unique<NotificationDetailsVM>(
            NotificationDetailsArgs{.notificationId = QString::fromLatin1(id), .type = type, .popOnClose = true});
        ASSERT_TRUE(screen.load(QStringLiteral("screens/notificationdetails/NotificationDetailsView.qml"),
                                {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm.get())}}))
            << screen.errors().toStdString();
        resize(width);
        // Options and content come from separate requests that may finish in either order.
        ASSERT_TRUE(waitFor([&] { return vm->optionsState().hasData() && vm->isContentLoaded(); }));
        ASSERT_TRUE(screen.renderFrame());
        ASSERT_TRUE(screen.renderFrame());
    }
    // Sets the sizes without waiting for the layout, so callers render a frame or wait before they
    // measure.
    void resize(int width)
    {
        screen.window()->resize(width, 700);
        qobject_cast<QQuickItem *>(screen.root())->setSize(QSizeF(width, 700));
    }
    QQuickItem *page() const { return qobject_cast<QQuickItem *>(screen.root()); }
    // Null when no visible item has the name. `under` limits the search to one subtree, which is
    // needed where a name occurs twice, as notificationTitle does in a notice and in its frame.
    QQuickItem *shown(const char *objectName, QQuickItem *under = nullptr) const
    {
        return ScreenTester::findVisible(under ? under : page(), QString::fromLatin1(objectName));
    }
    // The marker keeps a missing item apart from one whose text is empty.
    QString textOf(const char *objectName, QQuickItem *under = nullptr) const
    {
        QQuickItem *item = shown(objectName, under);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    // Takes the item itself rather than a name, so a button inside a given frame can be clicked.
    // The click is a real mouse event at the item's centre, and a missing or disabled item gives
    // false.
    bool clickOn(QQuickItem *item)
    {
        if (!item || !item->isEnabled())
            return false;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        return true;
    }
    // The lab tiles in the order they appear: by rows, then columns.
    QList<QQuickItem *> labTiles() const
    {
        QList<QQuickItem *> tiles = ScreenTester::findAll(page(), QStringLiteral("labRangeValue"), true);
        // Sorted by position in the scene, so the checks do not depend on the order in which the
        // tiles were created or found. Tiles of one row share the same y, which makes x decide
        // between them.
        std::sort(tiles.begin(), tiles.end(), [](QQuickItem *a, QQuickItem *b) {
            const QPointF pa = a->mapToScene(QPointF()), pb = b->mapToScene(QPointF());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        return tiles;
    }

    // The back end is declared first and so destroyed last, after the screen and the view model
    // that talk to it.
    testsupport::ServerBackedApp app;
    std::unique_ptr<NotificationDetailsVM> vm;
    ScreenTester screen;
};

TEST_F(NotificationContentScreen, ALabReportPlacesEachBoxAndTickAtItsValueInColumnsOf350)
{
    open("l1_3", NotificationType::labreport, "/history/lab-report/", labReport, R"({"actions":{},"escalationLevel":0})");
    EXPECT_EQ(textOf("labReportResult"), QStringLiteral("Result: Abnormal"));
    EXPECT_EQ(textOf("notificationSubtitle"), QStringLiteral("Ana Ruiz"));

    // What one tile must show; `position` is the value's distance d from the left end of the bar.
    struct Expected
    {
        const char *name;
        const char *range;
        const char *value;
        double position;
        bool green;
        const char *flag; // what says out of range besides the colour
    };
    // In name order, although sent as Na, K, Ca, Glu, Cl. The positions fit d = 60 + 180 * (value
    // - lower) / (upper - lower), kept within 0 to 300: Na gives 60 + 180 * 5 / 10 = 150, K would
    // give about 482 and stops at 300, and Glu would give -600 and stops at 0. Ca and Cl lie
    // exactly on a limit and still count as normal.
    const Expected expected[] = {
        {"Ca", "Normal Range: 2.1 - 2.6 mmol/L", "2.1", 60, true, ""},
        {"Cl", "Normal Range: 98.0 - 106.0 mmol/L", "106.0", 240, true, ""},
        {"Glu", "Normal Range: 70.0 - 100.0 mg/dL", "-40.0", 0, false, "Low"},
        {"K", "Normal Range: 3.5 - 5.1 mmol/L", "7.25", 300, false, "High"},
        {"Na", "Normal Range: 10.0 - 20.0 mmol/L", "15.0", 150, true, ""},
    };
    const QList<QQuickItem *> tiles = labTiles();
    // Must stop the test on a wrong count, since the loop indexes five tiles.
    ASSERT_EQ(tiles.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const Expected &e = expected[i];
        SCOPED_TRACE(e.name);
        QQuickItem *tile = tiles[i];
        EXPECT_EQ(tile->property("name").toString(), QString::fromLatin1(e.name));
        EXPECT_EQ(tile->property("rangeText").toString(), QString::fromLatin1(e.range));
        QQuickItem *box = shown("labValueBox", tile);
        QQuickItem *tick = shown("labMarker", tile);
        ASSERT_TRUE(box && tick);
        EXPECT_EQ(textOf("labValueText", box), QString::fromLatin1(e.value));
        EXPECT_EQ(box->property("color").value<QColor>(), QColor(e.green ? "#4CAF50" : "#F57C00"));
        // Out of range is also a word on the tile, and in what a screen reader reads of it.
        const QString flag = QString::fromLatin1(e.flag);
        // A tile without a visible flag compares as empty, so a flag on a normal value fails here
        // too.
        EXPECT_EQ(shown("labValueFlag", tile) ? textOf("labValueFlag", tile) : QString(), flag);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(tile);
        ASSERT_TRUE(face);
        // For potassium this makes "K, 7.25, High, Normal Range: 3.5 - 5.1 mmol/L"; without a flag
        // that part and its comma drop out.
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromLatin1(e.name) + QStringLiteral(", ")
                                                     + QString::fromLatin1(e.value)
                                                     + (flag.isEmpty() ? QString() : QStringLiteral(", ") + flag)
                                                     + QStringLiteral(", ") + QString::fromLatin1(e.range));
        // The tick's left edge at d - 2 on the 300-wide bar; the box at the
        // fraction d / 300 of the row that is left beside it.
        const QQuickItem *bar = tick->parentItem();
        EXPECT_DOUBLE_EQ(tick->x(), e.position - 2);
        EXPECT_EQ(bar->width(), 300);
        // Keeps the box within the bar at both ends. A box 60 wide would stand at 0 for d = 0, at
        // 240 for d = 300, its right edge on the bar's end, and at 120 for d = 150, centred on the
        // tick.
        EXPECT_NEAR(box->x(), (300 - box->width()) * e.position / 300, 0.01);
        // Cells 2.34 times as wide as high.
        EXPECT_NEAR(tile->width() / tile->height(), 2.34, 0.01);
    }
    // 800 wide: two columns with a 10 gap, both ways.
    EXPECT_EQ(screen.findItem(QStringLiteral("labRangeGrid"))->property("columns").toInt(), 2);
    // Tile 1 stands to the right of tile 0 and tile 2 below it: the grid fills row by row.
    EXPECT_NEAR(sceneRect(tiles[1]).left() - sceneRect(tiles[0]).right(), 10, 0.5);
    EXPECT_NEAR(sceneRect(tiles[2]).top() - sceneRect(tiles[0]).bottom(), 10, 0.5);

    // A narrow window: one column, the tiles one above the other.
    resize(420);
    ASSERT_TRUE(screen.renderFrame());
    EXPECT_EQ(screen.findItem(QStringLiteral("labRangeGrid"))->property("columns").toInt(), 1);
    // Fetched again, as the narrower layout may have moved or rebuilt the tiles.
    const QList<QQuickItem *> narrow = labTiles();
    ASSERT_EQ(narrow.size(), 5);
    EXPECT_EQ(sceneRect(narrow[0]).left(), sceneRect(narrow[1]).left());
    EXPECT_GT(sceneRect(narrow[1]).top(), sceneRect(narrow[0]).bottom());
}

TEST_F(NotificationContentScreen, APatientAlarmShowsFlaggedValuesFirstAndBgAndBmiLastWithFadesWhereMoreLies)
{
    open("a1_3", NotificationType::patientalarm, "/history/patient-alarm/", patientAlarm, R"({"actions":{}})");
    QQuickItem *alarm = shown("alarmText");
    ASSERT_TRUE(alarm);
    EXPECT_EQ(alarm->property("text").toString(), QStringLiteral("HR HIGH"));
    EXPECT_EQ(alarm->property("color").value<QColor>(), QColor("#B71C1C"));

    QQuickItem *strip = shown("numericStrip");
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->height(), 90);
    // Lists the labels from left to right, with "!" after a tile that shows the error icon. The x
    // within the parent is enough here because the tiles stand in one row.
    const auto tiles = [&] {
        QList<QQuickItem *> found = ScreenTester::findAll(strip, QStringLiteral("singleNumeric"), true);
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->x() < b->x(); });
        QStringList labels;
        for (QQuickItem *tile : found)
            labels << tile->property("label").toString() + (shown("numericErrorIcon", tile) ? QStringLiteral("!") : QString());
        return labels;
    };
    // Sent as BG, SpO2, HR, BMI. The flag takes BMI to the front, ahead of its usual place at the
    // end, while BG without a flag stays last.
    EXPECT_EQ(tiles(), (QStringList{QStringLiteral("BMI!"), QStringLiteral("HR"), QStringLiteral("SpO2"),
                                    QStringLiteral("BG")}));
    // The flagged value's icon is said in words.
    const auto spokenTiles = [&] {
        QList<QQuickItem *> found = ScreenTester::findAll(strip, QStringLiteral("singleNumeric"), true);
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->x() < b->x(); });
        QStringList names;
        for (QQuickItem *tile : found) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(tile);
            names << (face ? face->text(QAccessible::Name) : QString());
        }
        return names;
    };
    // HR at 145 is above its limit of 120 but was sent without an error, so nothing is said of it;
    // only BMI gets the words.
    EXPECT_EQ(spokenTiles(), (QStringList{QStringLiteral("BMI, 31, Out of range"), QStringLiteral("HR, 145"),
                                          QStringLiteral("SpO2, 97"), QStringLiteral("BG, 95")}));
    for (QQuickItem *tile : ScreenTester::findAll(strip, QStringLiteral("singleNumeric"), true)) {
        // Four tiles of 96 need 384 before any gap, which fits the 800 wide window but no longer
        // the strip in the 400 wide one below.
        EXPECT_EQ(tile->size(), QSizeF(96, 80));
        EXPECT_EQ(tile->property("textColor").value<QColor>(), QColor("#1565C0"));
    }
    // All four fit: no fade at either edge.
    EXPECT_FALSE(shown("numericFadeLeft"));
    EXPECT_FALSE(shown("numericFadeRight"));

    // Narrower than the four tiles: the right edge fades until the strip is
    // scrolled to its end, where the left one does.
    resize(400);
    ASSERT_TRUE(screen.renderFrame());
    ASSERT_TRUE(waitFor([&] { return shown("numericFadeRight"); }));
    EXPECT_FALSE(shown("numericFadeLeft"));
    // Content width minus visible width is the furthest the strip can scroll; there nothing is
    // left on the right and the left side has hidden tiles.
    strip->setProperty("contentX", strip->property("contentWidth").toReal() - strip->width());
    ASSERT_TRUE(waitFor([&] { return shown("numericFadeLeft") && !shown("numericFadeRight"); }));
}

// The keyboard alone: an alarm text long enough to push the values below the
// fold, in a window narrower than the values. Tab reaches the body, which the
// keys scroll, then the values, brought into view, which the arrows scroll
// a tile at a time and pass on at their ends.
TEST_F(NotificationContentScreen, TheKeyboardReachesAndScrollsTheAlarmValuesBelowALongText)
{
    QByteArray content = patientAlarm;
    // 800 repeats of five characters make a text of 4000. The searched text must match the sample
    // exactly, otherwise nothing is replaced; the check that the strip lies below the fold would
    // then stop the test.
    content.replace(R"("alarmText":"HR HIGH")", R"("alarmText":")" + QByteArray("HIGH ").repeated(800) + '"');
    open("a1_3", NotificationType::patientalarm, "/history/patient-alarm/", content, R"({"actions":{}})", 400);
    QQuickItem *strip = shown("numericStrip");
    ASSERT_TRUE(strip);
    const QRectF window(QPointF(0, 0), QSizeF(screen.window()->size()));
    ASSERT_FALSE(window.intersects(sceneRect(strip))) << "the values lie below the fold: " << rectText(strip);

    // Presses Tab up to eight times and, after each press, climbs from the focused item through
    // its parents, because the focus may sit on a child of the named item. At least one Tab is
    // sent even when the item has the focus already.
    const auto tabTo = [&](const char *name) {
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(screen.window(), Qt::Key_Tab);
            for (QQuickItem *at = screen.window()->activeFocusItem(); at; at = at->parentItem())
                if (at->objectName() == QLatin1String(name))
                    return true;
        }
        return false;
    };
    ASSERT_TRUE(tabTo("contentBody"));
    EXPECT_TRUE(shown("contentBodyFocus"));
    QQuickItem *alarm = shown("alarmText");
    // The text's top edge in the scene serves as the scroll position: it moves up as the body
    // scrolls down.
    const qreal textTop = sceneRect(alarm).top();
    QTest::keyClick(screen.window(), Qt::Key_PageDown);
    EXPECT_LT(sceneRect(alarm).top(), textTop - 100) << "Page Down scrolls the body";
    QTest::keyClick(screen.window(), Qt::Key_Up);
    // Ctrl+Home has to return to the very start, wherever Page Down and Up have left the body.
    QTest::keyClick(screen.window(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(sceneRect(alarm).top(), textTop);

    ASSERT_TRUE(tabTo("numericStrip"));
    EXPECT_FALSE(shown("contentBodyFocus"));
    EXPECT_TRUE(shown("numericStripFocus"));
    ASSERT_TRUE(screen.renderFrame());
    // Nothing in the test scrolled the body back down, so the strip can be in view only because it
    // received the focus.
    EXPECT_TRUE(window.contains(sceneRect(strip))) << rectText(strip);

    const qreal end = strip->property("contentWidth").toReal() - strip->width();
    // With nothing to scroll, the arrow and End checks below could not tell a working strip from a
    // dead one.
    ASSERT_GT(end, 0);
    QTest::keyClick(screen.window(), Qt::Key_Right);
    EXPECT_GT(strip->property("contentX").toReal(), 0);
    QTest::keyClick(screen.window(), Qt::Key_End);
    EXPECT_NEAR(strip->property("contentX").toReal(), end, 0.5);
    // At its end the arrow is not the strip's: it goes on to the page.
    struct KeySeen : QObject
    {
        bool seen = false;
        // Qt Quick passes a key that the focused item does not accept on to its parent items, so a
        // Right arriving at the page was left alone by the strip. Returning false lets the event
        // go on as if nobody watched.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Right)
                seen = true;
            return false;
        }
    } onPage;
    // Installed for this one press, so the earlier Right, which the strip used for scrolling,
    // cannot set the flag.
    page()->installEventFilter(&onPage);
    QTest::keyClick(screen.window(), Qt::Key_Right);
    page()->removeEventFilter(&onPage);
    EXPECT_TRUE(onPage.seen);
    EXPECT_NEAR(strip->property("contentX").toReal(), end, 0.5);
    // Left still belongs to the strip at its right end, since there is room to scroll back.
    QTest::keyClick(screen.window(), Qt::Key_Left);
    EXPECT_LT(strip->property("contentX").toReal(), end);
    QTest::keyClick(screen.window(), Qt::Key_Home);
    EXPECT_NEAR(strip->property("contentX").toReal(), 0, 0.5);
}

// Answers far larger than any real one but within the answer cap: a view lays
// a text out whole and builds a tile for every value it is given, which held
// the page for seconds and took gigabytes.
TEST_F(NotificationContentScreen, AMegabyteMessageAndTitleShowCutWithAnEllipsis)
{
    // Both texts are plain letters, spaces and a full stop, so they go into the JSON without
    // escaping, and the title has no zero byte that would end it early in baseData().
    const QByteArray title = "Bed exit " + QByteArray(1000000, 't');
    const QByteArray message = "Patient left the bed. " + QByteArray(1024 * 1024, 'm');
    const QByteArray content = "{\"notificationType\":0," + baseData("n0", 0, title.constData()) + R"(,"message":")"
                               + message + R"(","patientName":"Ana Ruiz"})";
    open("n0_3", NotificationType::simpletext, "/history/simple-text/", content, R"({"actions":{}})");

    for (const char *name : {"notificationMessage", "notificationTitle"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(shown(name));
        const QString text = textOf(name);
        // The limit includes the ellipsis, which is the last character of the cut text.
        EXPECT_LE(text.size(), ListText::maxLength);
        EXPECT_TRUE(text.endsWith(QChar(0x2026)));
    }
    // The cut takes the end away; the beginning, which says what happened, has to survive.
    EXPECT_TRUE(textOf("notificationMessage").startsWith(QStringLiteral("Patient left the bed. mmm")));
    EXPECT_TRUE(textOf("notificationTitle").startsWith(QStringLiteral("Bed exit ttt")));
    EXPECT_EQ(textOf("notificationSubtitle"), QStringLiteral("Ana Ruiz"));
}

TEST_F(NotificationContentScreen, ALabReportOfTwentyThousandValuesBuildsOnlyTheTilesInView)
{
    QByteArray ranges;
    for (int i = 0; i < 20000; ++i) {
        // The first entry goes without a comma. Numbers are padded to five digits because the
        // tiles are ordered by name: unpadded, V10 would come before V2, while V00002 comes before
        // V00010.
        ranges += (i ? R"(,{"name":"V)" : R"({"name":"V)") + QByteArray::number(i).rightJustified(5, '0')
                  + R"(","value":15,"lowerLimit":10,"upperLimit":20,"unit":"mmol/L"})";
    }
    const QByteArray report = "{\"notificationType\":1," + baseData("l1", 1, "Electrolytes")
                              + R"(,"patientId":"p1","patientName":"Ana Ruiz","data":{"labReportValue":2,"rangeResults":[)"
                              + ranges + "]}}";
    open("l1_3", NotificationType::labreport, "/history/lab-report/", report, R"({"actions":{},"escalationLevel":0})");

    QQuickItem *grid = screen.findItem(QStringLiteral("labRangeGrid"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->property("columns").toInt(), 2);
    QQuickItem *scroller = grid->parentItem();
    // Climbs from the grid to the item that scrolls it; inherits() also accepts types derived from
    // Flickable.
    while (scroller && !scroller->inherits("QQuickFlickable"))
        scroller = scroller->parentItem();
    ASSERT_TRUE(scroller);
    // The viewport stays in place while its content moves, so this rectangle remains valid after
    // the scrolling below.
    const QRectF seen = sceneRect(scroller);

    // The first values in their places, and tiles for about what is in view.
    QList<QQuickItem *> tiles = labTiles();
    ASSERT_GE(tiles.size(), 2);
    // A loose bound that still tells tiles for the visible part from 20000 of them.
    EXPECT_LT(tiles.size(), 200);
    EXPECT_EQ(tiles[0]->property("name").toString(), QStringLiteral("V00000"));
    EXPECT_EQ(tiles[1]->property("name").toString(), QStringLiteral("V00001"));
    EXPECT_TRUE(seen.intersects(sceneRect(tiles[0]))) << rectText(tiles[0]);
    EXPECT_NEAR(sceneRect(tiles[1]).left() - sceneRect(tiles[0]).right(), 10, 0.5);

    // Scrolled to the end of the page: the last values are in view, and
    // still only those about them are built.
    scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
    ASSERT_TRUE(screen.renderFrame());
    // Looks the tiles up anew on each poll, since those at the end are built only after the
    // scroll. In two columns 20000 values fill 10000 rows, which puts V19999 at the right of the
    // last one.
    const auto lastShown = [&] {
        for (QQuickItem *tile : labTiles())
            if (tile->property("name").toString() == QStringLiteral("V19999"))
                return seen.intersects(sceneRect(tile));
        return false;
    };
    ASSERT_TRUE(waitFor(lastShown)) << labTiles().size() << " tiles";
    EXPECT_LT(labTiles().size(), 200);
}

// A notice about a notification that could not be delivered, which shows that notification's
// content in a frame. The framed content has its own request, with its own success or failure.
class UndeliverableContentScreen : public NotificationContentScreen
{
protected:
    void openNotice(const FakeAnswer &inner)
    {
        // Registered before open(), since opening the notice leads to this request. open() waits
        // for the notice alone, so the tests wait for the framed content themselves.
        app.backend.on("GET", "/history/simple-text/n0_3", inner);
        open("u1_3", NotificationType::undeliverablenotification, "/history/undeliverable/", undeliverable,
             R"({"actions":{},"activeState":2})");
        frame = shown("undeliveredContentFrame");
        ASSERT_TRUE(frame);
    }
    // Lies inside the frame, within its border.
    static bool inside(const QQuickItem *item, const QQuickItem *frame)
    {
        // The 3 taken off each side is the frame's border width, which the first test checks. Two
        // opposite corners are enough for a rectangle, and a missing item counts as not inside.
        const QRectF within = sceneRect(frame).adjusted(3, 3, -3, -3);
        return item && within.contains(sceneRect(item).topLeft()) && within.contains(sceneRect(item).bottomRight());
    }

    QQuickItem *frame = nullptr;
};

TEST_F(UndeliverableContentScreen, TheNoticeFramesTheContentOfTheNotificationThatWasNotDelivered)
{
    openNotice(FakeAnswer::json(innerSimpleText));
    QQuickItem *notice = shown("undeliverableNotificationView");
    ASSERT_TRUE(notice);
    EXPECT_EQ(textOf("undeliverableBadgeText", notice), QStringLiteral("Undeliverable"));
    EXPECT_EQ(textOf("undeliveredReason", notice),
              QStringLiteral("Unable to deliver the notification to any end device"));
    // A border is a grouped QML property and reaches C++ as an object with its own width.
    EXPECT_EQ(frame->property("border").value<QObject *>()->property("width").toInt(), 3);
    ASSERT_TRUE(waitFor([&] { return shown("notificationMessage", frame); }));
    ASSERT_TRUE(screen.renderFrame());
    EXPECT_TRUE(inside(shown("notificationHeader", frame), frame));
    EXPECT_EQ(textOf("notificationTitle", frame), QStringLiteral("Bed exit"));
    EXPECT_EQ(textOf("notificationMessage", frame), QStringLiteral("Patient left the bed."));
    // The notice's own title stands above the frame, not inside it.
    QQuickItem *title = nullptr;
    // Two visible titles share the object name, the notice's own and the framed one, so the right
    // one is picked by its place.
    for (QQuickItem *item : ScreenTester::findAll(notice, QStringLiteral("notificationTitle"), true))
        if (!inside(item, frame))
            title = item;
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Bed exit not delivered"));
    EXPECT_LT(sceneRect(title).bottom(), sceneRect(frame).top());
}

TEST_F(UndeliverableContentScreen, AFailingInnerContentShowsItsErrorAndRetryInsideTheFrameOnly)
{
    openNotice(FakeAnswer::statusOnly(503));
    QQuickItem *retry = nullptr;
    // The assignment inside the condition is intended: it keeps the button for the click further
    // down.
    ASSERT_TRUE(waitFor([&] { return (retry = shown("noDataRetryButton", frame)); }));
    ASSERT_TRUE(screen.renderFrame());
    EXPECT_TRUE(inside(retry, frame)) << rectText(retry) << " in " << rectText(frame);
    QQuickItem *visual = shown("networkErrorVisual", frame);
    ASSERT_TRUE(visual);
    EXPECT_TRUE(inside(visual, frame)) << rectText(visual) << " in " << rectText(frame);
    // Only once on the page: the notice itself, its status and actions stand.
    EXPECT_EQ(ScreenTester::findAll(page(), QStringLiteral("noDataRetryButton"), true).size(), 1);
    EXPECT_EQ(textOf("undeliveredReason"), QStringLiteral("Unable to deliver the notification to any end device"));
    EXPECT_EQ(textOf("latestStatusText"), QStringLiteral("Undeliverable"));
    EXPECT_TRUE(shown("closeButton"));
    // The inner failure does not reach the outer view model, which still counts its content as
    // loaded.
    EXPECT_TRUE(vm->isContentLoaded());

    // Retry loads the inner content again, into the same frame.
    app.backend.on("GET", "/history/simple-text/n0_3", FakeAnswer::json(innerSimpleText));
    ASSERT_TRUE(clickOn(retry));
    ASSERT_TRUE(waitFor([&] { return shown("notificationMessage", frame); }));
    ASSERT_TRUE(screen.renderFrame());
    EXPECT_EQ(textOf("notificationMessage", frame), QStringLiteral("Patient left the bed."));
    EXPECT_FALSE(shown("noDataRetryButton"));
    // The failed request and the retry make two for the inner content, while the notice was
    // fetched once: Retry does not reload the whole page.
    EXPECT_EQ(app.backend.count("GET", "/history/simple-text/n0_3"), 2);
    EXPECT_EQ(app.backend.count("GET", "/history/undeliverable/u1_3"), 1);
}

// The lab report as a Spanish user west of UTC sees it: the Spanish table's
// texts, the date in the user's own day, numbers with the decimal comma.
TEST_F(NotificationContentScreen, ALabReportInSpanishWestOfUtc)
{
    // The zone and the string table last until the end of the test body; the time setting and the
    // clock set below are put back by TearDown. All four are set before open(), so the first texts
    // are made with them.
    testsupport::ScopedTimeZone zone("America/New_York");
    testsupport::ScopedAppStrings spanish(AppStrings::lookupAppStrings(QLocale(QLocale::Spanish)).value());
    AuthenticationMgr::instance().userSettingsMgr().isRelativeTime.setValue(false);
    DateTimeHelper::setClock([] { return QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC); });
    open("l1_3", NotificationType::labreport, "/history/lab-report/", labReport,
         R"({"actions":{"accept":true,"escalate":true,"reset":true,"complete":true},"acceptedCount":1})");

    EXPECT_EQ(textOf("labReportResult"), QStringLiteral("Resultado: Anormal"));
    const QList<QQuickItem *> tiles = labTiles();
    ASSERT_EQ(tiles.size(), 5);
    // The tiles are in name order in Spanish too, so index 3 is K and index 2 is Glu.
    QQuickItem *potassium = tiles[3];
    EXPECT_EQ(potassium->property("rangeText").toString(), QStringLiteral("Rango Normal: 3,5 - 5,1 mmol/L"));
    EXPECT_EQ(textOf("labValueText", potassium), QStringLiteral("7,25"));
    EXPECT_EQ(textOf("labValueText", tiles[2]), QStringLiteral("-40,0"));
    EXPECT_EQ(textOf("labValueFlag", potassium), QStringLiteral("Alto"));
    EXPECT_EQ(textOf("labValueFlag", tiles[2]), QStringLiteral("Bajo"));
    // 02:15 UTC on 5 January is still the 4th in New York.
    QQuickItem *time = shown("absoluteTimeText", shown("notificationHeader"));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->property("text").toString(), QStringLiteral("4 ene"));
    // New York is five hours behind UTC in January: 02:15:30 on the 5th becomes 21:15:30 on the
    // 4th. The short form leaves out the year and the time, which the full text gives.
    EXPECT_EQ(time->property("fullText").toString(), QStringLiteral("4 ene 2026 21:15:30"));

    // An acceptedCount of 1 must give the singular, "1 usuario".
    EXPECT_EQ(textOf("latestStatusText"), QStringLiteral("Aceptado por 1 usuario"));
    EXPECT_EQ(textOf("viewHistoryText"), QStringLiteral("Ver Historial"));
    // The details answer above allows accept, escalate, reset and complete, so those four buttons
    // are there to be read; close is not among the actions it sends.
    const std::pair<const char *, const char *> buttons[] = {{"closeButton", "Cerrar"},
                                                             {"resetButton", "Restablecer"},
                                                             {"completeButton", "Completar"},
                                                             {"escalateButton", "Escalar"},
                                                             {"acceptButton", "Aceptar"}};
    for (const auto &[key, label] : buttons)
        EXPECT_EQ(textOf(key), QString::fromUtf8(label)) << key;
}

} // namespace
