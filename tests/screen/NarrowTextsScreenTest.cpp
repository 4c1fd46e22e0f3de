/*
 * Opens configuration screens and the reports screen with Spanish texts at 420x800 and checks that
 * no text is cut and that the chart's counts stay on their ring. The fixture registers the back
 * end's answers, installs the Spanish table after the base set-up, and open() then builds a view
 * model, hands it to the QML and waits for an item that appears with the data. Four screens run as
 * parameters of one test, while the report has a test of its own on the same fixture. The view
 * model outlives the loaded screen, so TearDown unloads first and disposes afterwards.
 */
#include "core/AppStrings.h"
#include "integration/ConfigScreensSession.h"
#include "screens/customcategories/CustomCategorySettingsVM.h"
#include "screens/profiles/NotificationAlertSettingsVM.h"
#include "screens/reports/NotificationReportsVM.h"
#include "screens/settings/NotificationSystemSettingsViewVM.h"
#include "screens/settings/UserManagementSettingsVM.h"
#include "support/ConfigurationAnswers.h"
#include "support/CutTexts.h"
#include "support/ScopedAppStrings.h"
#include "support/ScreenTester.h"

#include <QQuickItem>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using testsupport::FakeAnswer;
using testsupport::ScreenTester;
using testsupport::waitFor;

// One screen to open. `make` returns the view model as a plain QObject, so `dispose` has to know
// the concrete type again; `shownWithData` is the object name of an item whose appearance tells
// that the data has arrived.
struct NarrowCase
{
    const char *name;
    const char *qml;
    std::function<std::unique_ptr<QObject>()> make;
    const char *shownWithData;
    std::function<void(QObject *)> dispose;
};

// GoogleTest finds this by argument type when it prints a parameter; without it the struct would
// be printed as raw bytes.
void PrintTo(const NarrowCase &c, std::ostream *os)
{
    *os << c.name;
}

using testsupport::disposer;

// The configuration screens in Spanish, whose texts are the longest, in a
// window as narrow as a phone's, against the fake back end.
class NarrowSpanishScreens : public testsupport::ConfigScreensSession
{
protected:
    // The ids have to agree with the cases further down: custom-falls and its parent 0 for the
    // category screen, p1 with category 14 for the alert settings, and 14 with custom-falls again
    // for the two report counts.
    void serveBeforeStart() override
    {
        backend.on("GET", "/categories/version", FakeAnswer::text("v1"));
        backend.on("GET", "/categories/custom",
                   FakeAnswer::json(R"([{"id":"custom-falls","version":1,"name":"Fall risk","parentCategoryId":"0",)"
                                    R"("iconId":1,"iconColor":"ffef6c00","animationType":1}])"));
        backend.on("GET", "/categories",
                   FakeAnswer::json(R"({"value":{"id":"0","name":"All"},"children":{"14":{"value":{"id":"14"},"children":{}}}})"));
        backend.on("GET", "/config/notificationsettings",
                   FakeAnswer::json(R"({"notificationTtl":24,"notDeliveredEscalationTimePeriond":5,"maxRestartTimeForRecovery":10})"));
        backend.on("GET", "/auth/settings", FakeAnswer::json(R"({"maxSessionDuration":12,"maxUserSessionCount":3})"));
        backend.on("GET", "/config/profiles/p1", FakeAnswer::json(testsupport::profileSettingsAnswer("p1")));
        backend.on("GET", "/config/profiles/p1/categories/14",
                   FakeAnswer::json(R"({"alertSettings":{"priority":2,"tone":null},"behavior":0,)"
                                    R"("escalateOthersOnAccept":false,"expiration":0,"canComplete":false,"reminderInterval":0})"));
        // Two halves of the ring: their counts stand at its left and right.
        backend.on("GET", "/report/count-by-category",
                   FakeAnswer::json(R"([{"categoryId":"14","count":1284},{"categoryId":"custom-falls","count":1284}])"));
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ConfigScreensSession::SetUp());
        // Installed before open() builds the view model, so texts read during its construction are
        // Spanish too.
        spanish = std::make_unique<testsupport::ScopedAppStrings>(AppStrings::lookupAppStrings(QLocale(QLocale::Spanish)).value());
    }
    void TearDown() override
    {
        // Errors are read while the screen is still loaded. Unloading comes before dispose so that
        // no binding reads a disposed view model, and `vm` is null when a test stopped before
        // open() made one.
        EXPECT_EQ(screen.errors(), QString());
        screen.unload();
        if (vm)
            dispose(vm.get());
        spanish.reset();
        ConfigScreensSession::TearDown();
    }

    void open(const NarrowCase &c)
    {
        vm = c.make();
        // Copied into the fixture because `c` may be a temporary: the report test passes a braced
        // case that ends with the call, and dispose runs in TearDown.
        dispose = c.dispose;
        // The QML gets a bare pointer; the fixture's unique_ptr stays the owner.
        ASSERT_TRUE(screen.load(QString::fromLatin1(c.qml), {{QStringLiteral("vm"), QVariant::fromValue(vm.get())}}))
            << screen.errors().toStdString();
        screen.window()->resize(420, 800);
        // The root item is sized as well as the window, so the layout is 420 wide whether or not
        // the root follows its window.
        qobject_cast<QQuickItem *>(screen.root())->setSize(QSizeF(420, 800));
        ASSERT_TRUE(waitFor([&] {
            QQuickItem *item = screen.findItem(QString::fromLatin1(c.shownWithData));
            return item && item->isVisible() && item->width() > 0;
        })) << c.shownWithData;
        ASSERT_TRUE(screen.renderFrame());
    }

    // Destroyed from the bottom up: the screen before the view model it shows.
    std::unique_ptr<testsupport::ScopedAppStrings> spanish;
    std::unique_ptr<QObject> vm;
    std::function<void(QObject *)> dispose;
    testsupport::ScreenTester screen;
};

// The parameter sits in a derived class so that the report test can use the plain fixture with
// TEST_F.
class NarrowSpanishScreen : public NarrowSpanishScreens, public ::testing::WithParamInterface<NarrowCase>
{
};

// Labels and titles wrap where one line is too short for them.
TEST_P(NarrowSpanishScreen, ShowsEveryTextWhole)
{
    ASSERT_NO_FATAL_FAILURE(open(GetParam()));
    // On failure the list is computed again for the message, which names the texts still cut after
    // the wait.
    EXPECT_TRUE(waitFor([&] { return testsupport::cutTexts(screen.window()).isEmpty(); }))
        << testsupport::cutTexts(screen.window()).join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, NarrowSpanishScreen,
    ::testing::Values(
        NarrowCase{"systemSettings", "screens/settings/NotificationSystemSettingsView.qml",
                   [] { return std::make_unique<NotificationSystemSettingsViewVM>(); }, "applyButton",
                   disposer<NotificationSystemSettingsViewVM>()},
        NarrowCase{"userManagement", "screens/settings/UserManagementSettingsView.qml",
                   [] { return std::make_unique<UserManagementSettingsVM>(); }, "applyButton",
                   disposer<UserManagementSettingsVM>()},
        NarrowCase{"customCategory", "screens/customcategories/CustomCategorySettingsView.qml",
                   [] { return std::make_unique<CustomCategorySettingsVM>(QStringLiteral("custom-falls")); },
                   "parentCategoryDropdown", disposer<CustomCategorySettingsVM>()},
        NarrowCase{"alertSettings", "screens/profiles/NotificationAlertSettingsView.qml",
                   [] { return std::make_unique<NotificationAlertSettingsVM>(QStringLiteral("p1"), QStringLiteral("14")); },
                   "saveButton", disposer<NotificationAlertSettingsVM>()}),
    [](const auto &info) { return std::string(info.param.name); });

// The counts are white: a count that passed the ring's edge would lose its
// end on the page. The Spanish compact form ("1,3 mil") is the longest.
TEST_F(NarrowSpanishScreens, TheReportsCountsStayOnTheirSections)
{
    // The case name is not used here, since this test has no generated name; the other fields work
    // as in the parameterised screens.
    ASSERT_NO_FATAL_FAILURE(open({"reports", "screens/reports/NotificationReportsView.qml",
                                  [] { return std::make_unique<NotificationReportsVM>(); }, "reportLegend",
                                  disposer<NotificationReportsVM>()}));
    QQuickItem *chart = screen.findItem(QStringLiteral("reportPieChart"));
    // Scene coordinates, because the labels have other parents than the chart and are measured
    // against this same point.
    const QPointF centre = chart->mapToScene(QPointF(chart->width() / 2, chart->height() / 2));
    const qreal inner = chart->property("hole").toReal();
    for (const int i : {0, 1}) {
        SCOPED_TRACE(i);
        QQuickItem *label = ScreenTester::findVisible(chart, QStringLiteral("sliceLabel_%1").arg(i));
        ASSERT_TRUE(label);
        // 1284 has to appear in thousands. If the full number were shown instead, the geometry
        // below would be tested on a different text.
        EXPECT_TRUE(label->property("text").toString().contains(QStringLiteral("mil")))
            << label->property("text").toString().toStdString();
        // The ink of the text, centred in its box.
        const qreal w = label->property("contentWidth").toReal(), h = label->property("contentHeight").toReal();
        const QPointF mid = label->mapToScene(QPointF(label->width() / 2, label->height() / 2)) - centre;
        // The ring runs from `hole` outwards by the section's thickness, which is read from the
        // label's parent.
        const qreal outer = inner + label->parentItem()->property("thickness").toReal();
        for (const QPointF corner : {QPointF(-w / 2, -h / 2), QPointF(w / 2, -h / 2), QPointF(-w / 2, h / 2), QPointF(w / 2, h / 2)}) {
            // Distance of a text corner from the ring's centre. With the text's middle at (60, 0)
            // and a size of 40x16, the inner corners lie at hypot(40, 8), about 40.8, and the
            // outer ones at hypot(80, 8), about 80.4; both must fall between `inner` and `outer`.
            const qreal r = std::hypot(mid.x() + corner.x(), mid.y() + corner.y());
            EXPECT_GE(r, inner) << "corner " << corner.x() << "," << corner.y();
            EXPECT_LE(r, outer) << "corner " << corner.x() << "," << corner.y() << " of " << w << "x" << h;
        }
    }
}

} // namespace
