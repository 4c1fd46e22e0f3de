/*
 * Checks the view model of the count-by-category report, and the QML view on top of it, against a
 * fake back end. Each test registers the report's answer and then creates the view model, which
 * starts loading by itself and gives its result through dataState() and report. Two tests also
 * load the view and read text, geometry and colours from its items. They unload the screen before
 * TearDown disposes the view model, because the view holds a pointer to it.
 */
#include "app/theme/MyTheme.h"
#include "app/theme/ThemeModeProvider.h"
#include "core/ColorUtils.h"
#include "core/LocalizationInitializer.h"
#include "integration/ConfigScreensSession.h"
#include "screens/reports/NotificationReportsVM.h"
#include "support/AwaitTask.h"
#include "support/QtPrinters.h"
#include "support/ScreenTester.h"

#include <QCoroTask>
#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

using testsupport::FakeAnswer;
using testsupport::resultOf;
using testsupport::waitFor;

// Keeps the order of the slices, so one comparison checks names and order together.
QStringList namesOf(const CountByCategoryReportData &data)
{
    QStringList out;
    for (const auto &s : data.slices)
        out << s.name;
    return out;
}

// The report against the fake back end: counts as answered, names from the
// built-in categories and the custom categories held.
class ReportsScreenVM : public testsupport::ConfigScreensSession
{
protected:
    // Set before the session starts, since it may ask for the categories while starting.
    // "custom-falls" is the one custom category, so a report id that is neither this nor built in
    // has no name of its own.
    void serveBeforeStart() override
    {
        backend.on("GET", "/categories/version", FakeAnswer::text("v1"));
        backend.on("GET", "/categories/custom",
                   FakeAnswer::json(R"([{"id":"custom-falls","version":1,"name":"Fall risk","parentCategoryId":"0",)"
                                    R"("iconId":1,"iconColor":"ffef6c00","animationType":0}])"));
    }
    void TearDown() override
    {
        // Null when a test ended before creating it. It is disposed while the session it works
        // with is still up.
        if (vm)
            vm->dispose();
        ConfigScreensSession::TearDown();
    }

    std::unique_ptr<NotificationReportsVM> vm;
};

TEST_F(ReportsScreenVM, CountsAreNamedAndTotalledInTheServersOrder)
{
    backend.on("GET", "/report/count-by-category",
               FakeAnswer::json(R"([{"categoryId":"14","count":3},{"categoryId":"custom-falls","count":0},)"
                                R"({"categoryId":"nope","count":5}])").after(300));
    // The custom categories are in before the report comes.
    auto held = AllCustomCategoriesRepo::acquire();
    ASSERT_TRUE(waitFor([&] { return held->customCategoriesState.value().hasData(); }));
    vm = std::make_unique<NotificationReportsVM>();
    // The answer is 300 ms away, so the loading state can still be seen here.
    EXPECT_TRUE(vm->dataState().isLoading());
    ASSERT_TRUE(waitFor([&] { return vm->dataState().hasData(); }));
    const auto data = *vm->report.value().data();
    // 3 + 0 + 5 = 8: an unknown category counts towards the total, and the one with a zero count
    // keeps its place among the names below.
    EXPECT_EQ(data.total, 8);
    const AppStrings &s = LocalizationInitializer::instance().appStrings();
    EXPECT_EQ(namesOf(data), (QStringList{s.categoryNurseCall(), QStringLiteral("Fall risk"), s.categoryUnknown()}));
    held->release();
}

// A negative count is no count: it neither turns the ring back on itself nor
// takes from the total, and the log tells of it.
TEST_F(ReportsScreenVM, ANegativeCountIsShownAsNoneAndLogged)
{
    backend.on("GET", "/report/count-by-category",
               FakeAnswer::json(R"([{"categoryId":"14","count":3},{"categoryId":"10","count":-5},)"
                                R"({"categoryId":"11","count":4}])"));
    vm = std::make_unique<NotificationReportsVM>();
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/reports/NotificationReportsView.qml"),
                            {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm.get())}}))
        << screen.errors().toStdString();
    ASSERT_TRUE(waitFor([&] { return vm->dataState().hasData(); }));
    // 3 + 4 = 7. Adding the -5 as it came would give 2.
    EXPECT_EQ(vm->report.value().data()->total, 7);
    EXPECT_EQ(screen.findItem(QStringLiteral("reportTotal"))->property("text").toString(), QStringLiteral("7"));
    // Each section is the parent of its count's label.
    const auto sweepOf = [&](int i) {
        QQuickItem *label = screen.findItem(QStringLiteral("sliceLabel_%1").arg(i));
        // No sweep is negative, so -1 turns a missing label into a failed comparison instead of a
        // null access.
        return label ? label->parentItem()->property("sweep").toReal() : -1.0;
    };
    // The sweeps are degrees of the full ring: about 154.3 and 205.7 for the counts 3 and 4, which
    // fill all 360 and leave nothing for the negative one.
    EXPECT_DOUBLE_EQ(sweepOf(0), 3.0 / 7 * 360);
    EXPECT_DOUBLE_EQ(sweepOf(1), 0);
    EXPECT_DOUBLE_EQ(sweepOf(2), 4.0 / 7 * 360);
    int warned = 0;
    // Adds up matches rather than noting one, so a warning repeated for the same count would fail
    // the test too. The arguments are the count and then the category id.
    for (const auto &r : env.logger->records)
        warned += r.level == AppLogLevel::warning && r.message.contains(QStringLiteral("negative"))
                  && r.messageArgs == QStringList{QStringLiteral("-5"), QStringLiteral("10")};
    EXPECT_EQ(warned, 1);
    EXPECT_EQ(screen.errors(), QString());
    screen.unload();
}

// The exact count of the slice under the pointer reads whole inside the
// ring's hole, in both themes, for a sliver beside a wider slice and for a long
// number; the counts on the sections keep clear of one another.
TEST_F(ReportsScreenVM, TheHoveredSlicesCountReadsWholeInTheHole)
{
    backend.on("GET", "/report/count-by-category",
               FakeAnswer::json(R"([{"categoryId":"14","count":96},{"categoryId":"10","count":30},)"
                                R"({"categoryId":"11","count":894},{"categoryId":"12","count":1284}])"));
    vm = std::make_unique<NotificationReportsVM>();
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/reports/NotificationReportsView.qml"),
                            {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm.get())}}))
        << screen.errors().toStdString();
    ASSERT_TRUE(waitFor([&] { return screen.findItem(QStringLiteral("sliceLabel_3")) != nullptr; }));
    QQuickItem *chart = screen.findItem(QStringLiteral("reportPieChart"));
    const QPointF centre = chart->mapToScene(QPointF(chart->width() / 2, chart->height() / 2));
    // A radius: distances from the centre are compared with it below.
    const qreal hole = chart->property("hole").toReal();
    // A label's ink, centred in its box, in the window.
    const auto inkOf = [](QQuickItem *label) {
        // The content size is that of the text itself, which can differ from the size of its item.
        // Scene coordinates make labels with different parents comparable.
        const qreal w = label->property("contentWidth").toReal(), h = label->property("contentHeight").toReal();
        const QPointF mid = label->mapToScene(QPointF(label->width() / 2, label->height() / 2));
        return QRectF(mid.x() - w / 2, mid.y() - h / 2, w, h);
    };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ThemeModeProvider::instance().setThemeMode(dark ? ThemeModeProvider::ThemeMode::Dark
                                                        : ThemeModeProvider::ThemeMode::Light);
        // The theme change has to be complete before colours are read from the items and the
        // window image.
        MyTheme::instance().settle();
        // The counts add up to 2304, so the 30 gets a sliver of about 4.7 degrees beside its wider
        // neighbours, and the 1284, the longest number, gets about 200.6.
        for (const auto &[index, count] : {std::pair{1, "30"}, std::pair{3, "1284"}}) {
            SCOPED_TRACE(count);
            const qreal mid =
                screen.findItem(QStringLiteral("sliceLabel_%1").arg(index))->parentItem()->property("mid").toReal();
            // The middle is measured clockwise from the top, while cos and sin start at the right
            // with y growing downwards. A middle of 0 becomes -90 and points up, a middle of 90
            // becomes 0 and points right.
            const qreal angle = (mid - 90) * M_PI / 180;
            // 25 pixels beyond the hole's edge, so the pointer is on the ring and not in the hole.
            const QPoint at = (centre + QPointF(std::cos(angle), std::sin(angle)) * (hole + 25)).toPoint();
            // Two moves: the first only enters the window.
            QTest::mouseMove(screen.window(), at + QPoint(1, 0));
            QTest::mouseMove(screen.window(), at);
            ASSERT_TRUE(waitFor([&] { return chart->property("touchedIndex").toInt() == index; }));
            // The section grows.
            QTest::qWait(250);
            QList<QRectF> onRing;
            for (int i = 0; i < 4; ++i) {
                QQuickItem *label =
                    testsupport::ScreenTester::findVisible(chart, QStringLiteral("sliceLabel_%1").arg(i));
                // A count that is not shown cannot overlap another, so it is passed over.
                if (!label)
                    continue;
                // Compares with the labels already collected, so each pair is tested once.
                for (const QRectF &other : onRing)
                    EXPECT_FALSE(other.intersects(inkOf(label))) << "the count of slice " << i << " overlaps another";
                onRing << inkOf(label);
            }

            QQuickItem *shown = testsupport::ScreenTester::findVisible(chart, QStringLiteral("touchedCount"));
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->property("text").toString(), QString::fromLatin1(count));
            const QRectF ink = inkOf(shown);
            // A circle is convex, so the text lies wholly inside the hole when its four corners
            // do.
            for (const QPointF corner : {ink.topLeft(), ink.topRight(), ink.bottomLeft(), ink.bottomRight()})
                EXPECT_LE(std::hypot(corner.x() - centre.x(), corner.y() - centre.y()), hole)
                    << "a corner is past the hole";
            const QImage image = screen.window()->grabWindow();
            // A painted pixel just inside the hole's right edge gives the ground as it really
            // appears in this theme, 6 pixels clear of the ring.
            const QColor ground = image.pixelColor((centre + QPointF(hole - 6, 0)).toPoint());
            EXPECT_GE(ColorUtils::contrast(shown->property("color").value<QColor>(), ground), 4.5);
        }
    }
    // The provider is a singleton that outlives the test, so the dark mode would otherwise carry
    // over into later ones.
    ThemeModeProvider::instance().setThemeMode(ThemeModeProvider::ThemeMode::System);
    EXPECT_EQ(screen.errors(), QString());
    screen.unload();
}

TEST_F(ReportsScreenVM, AFailedLoadIsAnErrorAndRefreshShowsProgressThenLoads)
{
    backend.on("GET", "/report/count-by-category", FakeAnswer::text("down", 500));
    vm = std::make_unique<NotificationReportsVM>();
    ASSERT_TRUE(waitFor([&] { return vm->dataState().hasError(); }));
    EXPECT_EQ(vm->dataState().statusCode(), 500);

    // The delay keeps the refresh under way long enough for its progress to be checked.
    backend.on("GET", "/report/count-by-category", FakeAnswer::json("[]").after(200));
    // The view model is a parameter and not a capture: parameters are copied into the coroutine's
    // frame, while captures would die with the temporary lambda at its first suspension. The
    // returned bool gives the task a value to wait for.
    testsupport::RunningTask<bool> refreshing([](NotificationReportsVM *v) -> QCoro::Task<bool> {
        co_await v->refresh();
        co_return true;
    }(vm.get()));
    // The task starts at once and runs to its first suspension, so the error has already given way
    // to progress here.
    EXPECT_TRUE(vm->dataState().isLoading());
    ASSERT_TRUE(refreshing.wait());
    EXPECT_TRUE(vm->dataState().hasData());
    // An empty list is a valid report without slices, not an error.
    EXPECT_TRUE(vm->report.value().data()->slices.isEmpty());
}

} // namespace
