#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/PageStack.h"
#include "app/routing/RouteEntry.h"
#include "app/theme/MyTheme.h"
#include "app/theme/ThemeModeProvider.h"
#include "screens/profiles/NotificationDelayConfigVM.h"
#include "screens/profiles/NotificationProfileDetailsVM.h"
#include "screens/widgets/KeyboardActivation.h"
#include "core/AppStrings.h"
#include "core/ColorUtils.h"
#include "support/ConfigurationAnswers.h"
#include "support/CutTexts.h"
#include "support/QtPrinters.h"
#include "support/ScopedAppStrings.h"
#include "support/ScreenTester.h"
#include "support/ServerBackedApp.h"
#include "support/WaitFor.h"

#include <QAccessible>
#include <QDateTime>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::FakeRequest;
using testsupport::waitFor;

namespace {

// Profile p1: roles Nurse, Physician; two levels of the root, Nurse at both.
const QByteArray profile = R"({"id":"p1","name":"Day","numberOfEscalationLevels":2,"abstractRoles":["Nurse","Physician"],
  "categorySettings":{"0":{"categoryId":"0","settings":[{"settingType":1,"value":"5"}],
  "escalationLevels":[{"level":0,"delayInSeconds":90,"abstractRoleIds":["Nurse"],"rolesMatchParent":false},
                      {"level":1,"delayInSeconds":120,"abstractRoleIds":["Nurse"],"rolesMatchParent":false}]}}})";

// The profile details screen with its matrix, against the fake back end.
class EscalationMatrixScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        beforeScreen();
        app.backend.on("GET", "/config/profiles/p1", FakeAnswer::json(profile));
        app.backend.on("GET", "/categories", FakeAnswer::json(testsupport::categoryTreeAnswer({"10", "14"})));
        app.backend.on("GET", "/config/profiles", FakeAnswer::json(testsupport::profilesAnswer({"p1"})));
        app.backend.on("PATCH", "/config/profiles/p1/assign", FakeAnswer::statusOnly(200));
        snackbarSubscription = SnackBarMessageHelper::instance().onSnackbar().listen(
            [this](const SnackbarMessage &m) { snackbars.append(m.message); });
        vm = new NotificationProfileDetailsVM(QStringLiteral("p1"));
        ASSERT_TRUE(screen.load(QStringLiteral("screens/profiles/NotificationProfileDetailsView.qml"),
                                {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm)},
                                 {QStringLiteral("width"), 1300},
                                 {QStringLiteral("height"), 800}}))
            << screen.errors().toStdString();
        ASSERT_TRUE(waitFor([&] { return shown("rolesCell_0_1") && shown("roleChip_Physician"); }));
    }
    void TearDown() override
    {
        snackbarSubscription.cancel();
        EXPECT_EQ(screen.errors(), QString());
        for (QObject *dialog : dialogs())
            NavigationMgr::instance().router().dismissDialog(dialog);
        focusFrame.reset();
        dialogHost.reset();
        ThemeModeProvider::instance().setThemeMode(ThemeModeProvider::ThemeMode::System);
        screen.unload();
        vm->dispose();
        delete vm;
    }

    // After the start, before the view model and the screen are made.
    virtual void beforeScreen() {}

    // The named control inside the named item (a cell's button, say).
    QQuickItem *inside(const char *outer, const char *name) const
    {
        QQuickItem *item = screen.findItem(QString::fromLatin1(outer));
        return item ? item->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
    }
    bool clickItem(QQuickItem *item)
    {
        if (!item || !item->isVisible())
            return false;
        QTest::mouseClick(screen.window(), Qt::LeftButton, {}, centreOf(item));
        return true;
    }
    // Serves a profile whose children 14, 10 and 11 set something of their
    // own: the first view shows them in name order, Nurse Call, Patient Alarm,
    // Red Alarm, below the root.
    void serveThreeChildrenWithSettings()
    {
        app.backend.on("GET", "/categories", FakeAnswer::json(testsupport::categoryTreeAnswer({"10", "11", "14"})));
        app.backend.on("GET", "/config/profiles/p1", FakeAnswer::json(profileWithChildren));
        vm->reload();
        ASSERT_TRUE(waitFor([&] { return shown("categoryHeader_11") && shown("categoryHeader_10"); }));
    }

    bool shown(const char *name) const
    {
        QQuickItem *item = screen.findItem(QString::fromLatin1(name));
        return item && item->isVisible() && item->width() > 0;
    }
    QPoint centreOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // Presses the chip's name, moves in steps onto the cell and lets go.
    void drag(const char *chip, const char *cell)
    {
        QQuickItem *from = screen.findItem(QString::fromLatin1(chip))->findChild<QQuickItem *>(QStringLiteral("roleDragArea"));
        QQuickItem *to = screen.findItem(QString::fromLatin1(cell));
        ASSERT_TRUE(from && to);
        const QPoint a = centreOf(from);
        const QPoint b = centreOf(to);
        QTest::mousePress(screen.window(), Qt::LeftButton, {}, a);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(screen.window(), a + (b - a) * i / 10, 10);
        QTest::mouseRelease(screen.window(), Qt::LeftButton, {}, b, 10);
    }
    QList<QObject *> dialogs() const { return NavigationMgr::instance().router().rootStack()->dialogObjects(); }

    // The router's dialogs drawn over the screen, as the program's window draws them.
    void hostDialogs()
    {
        QQmlComponent component(&screen.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Korimba/screens/root/DialogHost.qml")));
        dialogHost.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("router"), QVariant::fromValue<QObject *>(&NavigationMgr::instance().router())}})));
        ASSERT_TRUE(dialogHost) << component.errorString().toStdString();
        dialogHost->setParentItem(screen.window()->contentItem());
        dialogHost->setSize(screen.window()->contentItem()->size());
        dialogHost->setZ(15);
        keys.setWindow(screen.window());
        // The window's focus frame, following the focus as the program's does.
        QQmlComponent frameComponent(&screen.engine());
        frameComponent.setData("import Korimba\nFocusFrame {}", QUrl(QStringLiteral("qrc:/focusFrame.qml")));
        focusFrame.reset(qobject_cast<QQuickItem *>(frameComponent.create()));
        ASSERT_TRUE(focusFrame) << frameComponent.errorString().toStdString();
        QObject::connect(screen.window(), &QQuickWindow::activeFocusItemChanged, focusFrame.get(), [this] {
            focusFrame->setProperty("focusedItem", QVariant::fromValue<QObject *>(screen.window()->activeFocusItem()));
        });
    }
    // The keyboard is inside the router's dialog shown on top.
    bool focusInDialog() const
    {
        QQuickItem *layer =
            dialogHost ? testsupport::ScreenTester::findVisible(dialogHost.get(), QStringLiteral("routeDialog"))
                       : nullptr;
        for (QQuickItem *at = screen.window()->activeFocusItem(); layer && at; at = at->parentItem()) {
            if (at == layer)
                return true;
        }
        return false;
    }

    // The keyboard alone.
    QString focused() const
    {
        QQuickItem *item = screen.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(screen.window(), key, modifiers); }
    // Presses the key, and waits for the focus to move to the named control.
    bool pressTo(Qt::Key key, const QString &name)
    {
        press(key);
        return waitFor([&] { return focused() == name; }, 2000);
    }
    // Tab from the window's first control until the grid has the focus; the
    // stops passed on the way.
    QStringList tabIntoGrid()
    {
        QStringList stops;
        for (int i = 0; i < 20 && !isGridControl(screen.window()->activeFocusItem()); ++i) {
            press(Qt::Key_Tab);
            stops << focused();
        }
        return stops;
    }
    static bool isGridControl(QQuickItem *item) { return item && item->property("matrixKeyStop").toBool(); }
    // The focus mark of the control with the focus is shown.
    bool focusMarked() const
    {
        QQuickItem *item = screen.window()->activeFocusItem();
        if (!item)
            return false;
        const auto rings = item->findChildren<QQuickItem *>(QStringLiteral("focusRing"));
        return std::any_of(rings.begin(), rings.end(), [](QQuickItem *ring) { return ring->isVisible(); });
    }
    static QString accessibleName(QQuickItem *item)
    {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
        return face ? face->text(QAccessible::Name) : QString();
    }
    // Every control of the matrix the keyboard reaches, shown, without a name.
    QStringList unnamedControls() const
    {
        QStringList out;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            const bool control = isGridControl(item) || item->objectName() == QLatin1String("searchTextFieldKey")
                                 || item->objectName() == QLatin1String("searchClearButton");
            if (control && item->isVisible() && accessibleName(item).isEmpty())
                out << item->objectName();
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(screen.findItem(QStringLiteral("categoryEscalationMatrix")));
        return out;
    }

    // The window and the page resized together, as the program's window does.
    void resizeTo(int width, int height)
    {
        screen.window()->resize(width, height);
        qobject_cast<QQuickItem *>(screen.root())->setSize(QSizeF(width, height));
    }
    // One notch of a mouse wheel over the item; with pixels, a touchpad's swipe.
    void wheel(QPointF at, QPoint angle, QPoint pixels = {})
    {
        QWheelEvent event(at, screen.window()->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                          pixels.isNull() ? Qt::NoScrollPhase : Qt::ScrollUpdate, false);
        // The view reads the wheel's speed from the events' times.
        event.setTimestamp(ulong(QDateTime::currentMSecsSinceEpoch()));
        QCoreApplication::sendEvent(screen.window(), &event);
    }
    QQuickItem *table() const { return screen.findItem(QStringLiteral("matrixTable")); }
    // The item's place in the table's viewport.
    QRectF inTable(QQuickItem *item) const
    {
        return item->mapRectToItem(table(), QRectF(0, 0, item->width(), item->height()));
    }
    bool inView(QQuickItem *item) const
    {
        const QRectF r = inTable(item);
        return item->isVisible() && r.left() >= -0.5 && r.top() >= -0.5 && r.right() <= table()->width() + 0.5
               && r.bottom() <= table()->height() + 0.5;
    }

    static inline const QByteArray profileWithChildren = R"({"id":"p1","name":"Day","numberOfEscalationLevels":2,
      "abstractRoles":["Nurse","Physician"],"categorySettings":{
      "0":{"categoryId":"0","settings":[{"settingType":1,"value":"5"}],
        "escalationLevels":[{"level":0,"delayInSeconds":90,"abstractRoleIds":["Nurse"],"rolesMatchParent":false},
                            {"level":1,"delayInSeconds":120,"abstractRoleIds":["Nurse"],"rolesMatchParent":false}]},
      "14":{"categoryId":"14","settings":[{"settingType":2,"value":"5"}]},
      "10":{"categoryId":"10","settings":[{"settingType":2,"value":"6"}]},
      "11":{"categoryId":"11","settings":[{"settingType":2,"value":"7"}]}}})";

    testsupport::ServerBackedApp app;
    NotificationProfileDetailsVM *vm = nullptr;
    testsupport::ScreenTester screen;
    std::unique_ptr<QQuickItem> dialogHost;
    // Enter and Escape as the program's window takes them.
    KeyboardActivation keys;
    std::unique_ptr<QQuickItem> focusFrame;
    StreamSubscription snackbarSubscription;
    QStringList snackbars;
};

TEST_F(EscalationMatrixScreen, DroppingARoleOnACellAssignsItOnlyWhenItIsNew)
{
    drag("roleChip_Nurse", "rolesCell_0_1");
    QTest::qWait(100);
    EXPECT_EQ(app.backend.count("PATCH", "/config/profiles/p1/assign"), 0);

    drag("roleChip_Physician", "rolesCell_0_1");
    ASSERT_TRUE(waitFor([&] { return app.backend.count("PATCH", "/config/profiles/p1/assign") == 1; }));
    EXPECT_EQ(app.backend.requestsTo("PATCH", "/config/profiles/p1/assign").front().body,
              QByteArray(R"({"role":"Physician","categoryId":"0","escalationLevel":1})"));
}

// Typed as a person types, a frame drawn between keys: the first letter
// widens the grid (rows are added, and the table makes its cells anew), and
// the letters after it still reach the field.
TEST_F(EscalationMatrixScreen, TheSearchFieldKeepsItsFocusWhileTheGridChanges)
{
    QQuickItem *search = screen.findItem(QStringLiteral("searchTextFieldKey"));
    ASSERT_NE(search, nullptr);
    search->forceActiveFocus();
    const int rowsBefore = vm->gridModel().rowCount();
    for (const char key : {'n', 'u', 'r', 's', 'e'}) {
        QTest::keyClick(screen.window(), key);
        ASSERT_TRUE(screen.renderFrame());
        if (key == 'n')
            EXPECT_GT(vm->gridModel().rowCount(), rowsBefore) << "the first letter widens the grid";
    }
    EXPECT_EQ(vm->searchText(), QStringLiteral("nurse"));
    EXPECT_EQ(search->property("text").toString(), QStringLiteral("nurse"));
    EXPECT_TRUE(waitFor([&] { return shown("categoryHeader_14") && !shown("categoryHeader_0"); }));
    EXPECT_EQ(screen.findItem(QStringLiteral("searchTextFieldKey")), search);
    EXPECT_TRUE(search->hasActiveFocus());
    EXPECT_EQ(vm->gridModel().gridRowCount(), 2);

    ASSERT_TRUE(screen.click(QStringLiteral("searchClearButton")));
    EXPECT_TRUE(waitFor([&] { return shown("categoryHeader_0"); }));
    EXPECT_EQ(vm->searchText(), QString());
}

TEST_F(EscalationMatrixScreen, ASearchThatMatchesNothingSaysSo)
{
    EXPECT_FALSE(shown("matrixNoSearchMatch"));
    ASSERT_TRUE(screen.setText(QStringLiteral("searchTextFieldKey"), QStringLiteral("no such category")));
    ASSERT_TRUE(waitFor([&] { return shown("matrixNoSearchMatch"); }));
    EXPECT_EQ(vm->gridModel().gridRowCount(), 1);
    EXPECT_EQ(screen.findItem(QStringLiteral("matrixNoSearchMatch"))->property("text").toString(),
              QStringLiteral("No category matches the search"));
    EXPECT_FALSE(shown("categoryHeader_0"));

    ASSERT_TRUE(screen.click(QStringLiteral("searchClearButton")));
    ASSERT_TRUE(waitFor([&] { return shown("categoryHeader_0"); }));
    EXPECT_FALSE(shown("matrixNoSearchMatch"));
}

// The table keeps its rows when the grid gets shorter; the rows after the grid
// show nothing of what they held, and take content again when it grows.
TEST_F(EscalationMatrixScreen, ANarrowingSearchLeavesNothingOfTheRowsItHidAndWideningBringsThemBack)
{
    ASSERT_TRUE(screen.click(QStringLiteral("expandAllButton")));
    ASSERT_TRUE(waitFor([&] { return shown("categoryHeader_10") && shown("rolesCell_14_1"); }));
    const int rows = vm->gridModel().rowCount();

    vm->setSearchText(QStringLiteral("nurse"));
    ASSERT_TRUE(waitFor([&] { return !shown("categoryHeader_0"); }));
    EXPECT_TRUE(shown("categoryHeader_14"));
    for (const char *gone : {"categoryHeader_10", "rolesCell_10_0", "delayCell_10_1", "settingsCell_10", "rolesCell_0_1"})
        EXPECT_FALSE(shown(gone)) << gone;
    EXPECT_EQ(vm->gridModel().rowCount(), rows);

    vm->setSearchText(QString());
    EXPECT_TRUE(waitFor([&] {
        return shown("categoryHeader_0") && shown("categoryHeader_10") && shown("rolesCell_10_1") && shown("settingsCell_14");
    }));

    // Collapsing the root shows its new state in its own row, too.
    const auto stateAt = [&](int row) {
        const QModelIndex at = vm->gridModel().index(row, 0);
        return vm->gridModel().data(at, CategoryEscalationGridModel::cellRole).toMap().value("state").toInt();
    };
    ASSERT_EQ(stateAt(1), int(CategoryHeaderState::expanded));
    QSignalSpy changed(&vm->gridModel(), &QAbstractItemModel::dataChanged);
    vm->toggleCategory(1);
    EXPECT_EQ(stateAt(1), int(CategoryHeaderState::collapsed));
    EXPECT_EQ(vm->gridModel().gridRowCount(), 2);
    EXPECT_TRUE(std::any_of(changed.begin(), changed.end(), [](const QList<QVariant> &signal) {
        const auto from = signal.at(0).value<QModelIndex>();
        const auto to = signal.at(1).value<QModelIndex>();
        return from.column() == 0 && from.row() <= 1 && to.row() >= 1;
    })) << "the toggled row is reported changed";
}

TEST_F(EscalationMatrixScreen, CellsShowDelaysAndOpenTheDelayDialog)
{
    EXPECT_EQ(screen.findItem(QStringLiteral("delayCell_0_0"))->findChild<QQuickItem *>(QStringLiteral("delayText"))
                  ->property("text").toString(),
              QStringLiteral("90 seconds"));
    EXPECT_EQ(screen.findItem(QStringLiteral("delayCell_0_1"))->findChild<QQuickItem *>(QStringLiteral("delayText"))
                  ->property("text").toString(),
              QStringLiteral("2 minutes"));
    EXPECT_TRUE(shown("expandAllButton"));
    ASSERT_TRUE(screen.click(QStringLiteral("delayCell_0_1")));
    ASSERT_EQ(dialogs().size(), 1);
    auto *delay = qobject_cast<NotificationDelayConfigVM *>(qobject_cast<RouteEntry *>(dialogs().front())->viewModel());
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->args.escalationLevel, 1);
    EXPECT_EQ(delay->delay.value(), (NotificationDelayState{true, 2, EscalationDelayUnitType::minutes}));
    NavigationMgr::instance().router().dismissDialog(dialogs().front());
}

// The keyboard alone: Tab from the first control passes the search field
// into the grid, whose arrows walk a row's controls, each marked; Enter opens
// a delay, whose value is typed key by key and sent when Escape closes it,
// and the focus is back on the cell. Tab and Shift+Tab leave the grid, and
// Tab comes back to the control left.
TEST_F(EscalationMatrixScreen, FromTheKeyboardTheGridIsWalkedAndADelayIsSet)
{
    hostDialogs();
    app.backend.on("PUT", "/config/profiles/p1/category/0/level/1", FakeAnswer::statusOnly(200));
    const QStringList stops = tabIntoGrid();
    ASSERT_EQ(focused(), QStringLiteral("categoryToggle_0")) << stops.join(' ').toStdString();
    ASSERT_GE(stops.size(), 2);
    EXPECT_EQ(stops[stops.size() - 2], QStringLiteral("searchTextFieldKey")) << stops.join(' ').toStdString();
    EXPECT_TRUE(focusMarked());

    for (const char *next : {"expandAllButton", "settingsCell_0", "delayCell_0_0", "rolesCell_0_0", "delayCell_0_1"}) {
        ASSERT_TRUE(pressTo(Qt::Key_Right, QString::fromLatin1(next))) << next << ", not " << focused().toStdString();
        EXPECT_TRUE(focusMarked()) << next;
    }
    ASSERT_TRUE(pressTo(Qt::Key_Up, QStringLiteral("AddEscalationLevel1")));
    EXPECT_TRUE(focusMarked());
    ASSERT_TRUE(pressTo(Qt::Key_Down, QStringLiteral("delayCell_0_1")));

    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), QStringLiteral("searchTextFieldKey"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("delayCell_0_1"));
    press(Qt::Key_Tab);
    EXPECT_FALSE(isGridControl(screen.window()->activeFocusItem())) << "Tab leaves the grid: " << focused().toStdString();
    EXPECT_NE(focused(), QStringLiteral("searchTextFieldKey"));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), QStringLiteral("delayCell_0_1"));

    press(Qt::Key_Return);
    ASSERT_EQ(dialogs().size(), 1);
    ASSERT_TRUE(waitFor([&] { return shown("delayValuePicker"); }));
    for (int i = 0; i < 8 && focused() != QLatin1String("numberField"); ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("numberField"));
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(screen.window(), '5');
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return app.backend.count("PUT", "/config/profiles/p1/category/0/level/1") == 1; }));
    EXPECT_EQ(app.backend.requestsTo("PUT", "/config/profiles/p1/category/0/level/1").front().query,
              QByteArray("delayInSeconds=300"));
    EXPECT_TRUE(dialogs().isEmpty());
    EXPECT_TRUE(waitFor([&] { return focused() == QLatin1String("delayCell_0_1"); })) << focused().toStdString();
}

// The delay and the alert settings dialogs keep the keyboard: forty Tabs and
// forty Shift+Tabs never reach the page under the dim, and Return on the
// last control, which is no way out, leaves the dialog open.
TEST_F(EscalationMatrixScreen, TabGoesRoundEachDialogAndReturnOnItsLastControlKeepsItOpen)
{
    hostDialogs();
    app.backend.on(
        "GET", "/config/profiles/p1/categories/0",
        FakeAnswer::json(R"({"alertSettings":{"priority":2,"tone":null},"behavior":0,"escalateOthersOnAccept":false,)"
                         R"("expiration":0,"canComplete":false,"reminderInterval":0})"));
    for (const auto &[cell, control] :
         {std::pair{"delayCell_0_1", "delayValuePicker"}, std::pair{"settingsCell_0", "expiration"}}) {
        SCOPED_TRACE(cell);
        ASSERT_TRUE(screen.click(QString::fromLatin1(cell)));
        ASSERT_EQ(dialogs().size(), 1);
        ASSERT_TRUE(waitFor(
            [&] { return testsupport::ScreenTester::findVisible(dialogHost.get(), QString::fromLatin1(control)); }));
        // It opens on its first control.
        ASSERT_TRUE(focusInDialog()) << focused().toStdString();
        QQuickItem *first = screen.window()->activeFocusItem();
        QList<QQuickItem *> round;
        for (int i = 0; i < 40; ++i) {
            press(Qt::Key_Tab);
            ASSERT_TRUE(focusInDialog()) << "Tab " << i + 1 << " reached " << focused().toStdString();
            QQuickItem *at = screen.window()->activeFocusItem();
            if (!round.contains(at))
                round << at;
        }
        ASSERT_GE(round.size(), 3);
        // Shift+Tab walks the same controls the other way, one at a time.
        for (int i = 0; i < 40; ++i) {
            const qsizetype from = round.indexOf(screen.window()->activeFocusItem());
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_TRUE(focusInDialog()) << "Shift+Tab " << i + 1 << " reached " << focused().toStdString();
            ASSERT_EQ(round.indexOf(screen.window()->activeFocusItem()), (from + round.size() - 1) % round.size())
                << "Shift+Tab " << i + 1 << " reached " << focused().toStdString();
        }
        ASSERT_TRUE(round.contains(first));
        QQuickItem *last = round[(round.indexOf(first) + round.size() - 1) % round.size()];
        for (int i = 0; i < 60 && screen.window()->activeFocusItem() != last; ++i)
            press(Qt::Key_Tab);
        ASSERT_EQ(screen.window()->activeFocusItem(), last);
        press(Qt::Key_Return);
        QTest::qWait(100);
        EXPECT_EQ(dialogs().size(), 1) << "Return on " << last->objectName().toStdString();
        EXPECT_TRUE(focusInDialog()) << focused().toStdString();
        for (QObject *dialog : dialogs())
            NavigationMgr::instance().router().dismissDialog(dialog);
        ASSERT_TRUE(waitFor([&] { return dialogs().isEmpty(); }));
    }
}

// Drawn without shadows, a popup shows where it ends by an edge that reads on
// what is behind it: across each side's middle, from just outside the popup
// to just inside its outline, the strongest step of contrast.
QList<double> edgeContrast(const QImage &image, const QRect &popup)
{
    QList<double> sides;
    const QPoint mid = popup.center();
    const QList<std::pair<QPoint, QPoint>> rims = {{{popup.left(), mid.y()}, {1, 0}},
                                                   {{popup.right(), mid.y()}, {-1, 0}},
                                                   {{mid.x(), popup.top()}, {0, 1}},
                                                   {{mid.x(), popup.bottom()}, {0, -1}}};
    for (const auto &[rim, inward] : rims) {
        double best = 1;
        for (int i = -3; i < 3; ++i)
            best = std::max(best, ColorUtils::contrast(image.pixelColor(rim + inward * i),
                                                       image.pixelColor(rim + inward * (i + 1))));
        sides << best;
    }
    return sides;
}

// Where no shadow is drawn, the cell's menu of roles and the list of the delay
// dialog's units have an edge that reads on what is behind them, in both
// themes; and the delay's number field, reached by Tab, shows the focus frame
// alone, with no line of its own across it.
TEST_F(EscalationMatrixScreen, PopupsShowTheirEdgeAndTheNumberFieldOnlyTheFocusFrame)
{
    if (MyTheme::shadows())
        GTEST_SKIP() << "popups have their shadow here";
    hostDialogs();
    const auto popupRect = [](QObject *popup) {
        auto *background = popup->property("background").value<QQuickItem *>();
        return background->mapRectToScene(QRectF(0, 0, background->width(), background->height())).toAlignedRect();
    };
    const auto expectEdge = [&](QObject *popup, const char *what) {
        ASSERT_TRUE(waitFor([&] { return popup->property("opened").toBool(); })) << what;
        QTest::qWait(100);
        const QList<double> sides = edgeContrast(screen.window()->grabWindow(), popupRect(popup));
        // Without an edge a popup reads at 1 to 2 on what is behind it. The
        // outline colour reads at 3 and more on the page; a highlighted
        // entry at the rim over the dialog's dim brings it near 3.
        for (const double side : sides)
            EXPECT_GE(side, 2.5) << what << ": sides " << sides[0] << " " << sides[1] << " " << sides[2] << " "
                                 << sides[3];
    };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ThemeModeProvider::instance().setThemeMode(dark ? ThemeModeProvider::ThemeMode::Dark
                                                        : ThemeModeProvider::ThemeMode::Light);
        MyTheme::instance().settle();

        QQuickItem *cell = screen.findItem(QStringLiteral("rolesCell_0_1"));
        ASSERT_NE(cell, nullptr);
        cell->forceActiveFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        auto *menu = cell->findChild<QObject *>(QStringLiteral("roleMenu"));
        ASSERT_NE(menu, nullptr);
        expectEdge(menu, "role menu");
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !menu->property("visible").toBool(); }));

        ASSERT_TRUE(screen.click(QStringLiteral("delayCell_0_1")));
        ASSERT_TRUE(waitFor([&] {
            return testsupport::ScreenTester::findVisible(dialogHost.get(), QStringLiteral("delayUnitSelect"));
        }));
        for (int i = 0; i < 8 && focused() != QLatin1String("numberField"); ++i)
            press(Qt::Key_Tab);
        ASSERT_EQ(focused(), QStringLiteral("numberField"));
        QTest::qWait(100);
        ASSERT_TRUE(focusFrame->isVisible());
        // Inside the frame's lines: the field's ground, its digits and the
        // cursor, and no row drawn across most of it.
        const QImage image = screen.window()->grabWindow();
        const QRect inner = focusFrame->mapRectToScene(QRectF(0, 0, focusFrame->width(), focusFrame->height()))
                                .toAlignedRect()
                                .adjusted(3, 3, -3, -3);
        const QColor ground = image.pixelColor(inner.topLeft() + QPoint(1, 1));
        for (int y = inner.top(); y <= inner.bottom(); ++y) {
            int marked = 0;
            for (int x = inner.left(); x <= inner.right(); ++x)
                marked += ColorUtils::contrast(image.pixelColor(x, y), ground) >= 1.5;
            EXPECT_LT(marked, inner.width() / 2)
                << "a line across the field at row " << y - inner.top() << " of " << inner.height();
        }

        QObject *units = testsupport::ScreenTester::findVisible(dialogHost.get(), QStringLiteral("delayUnitSelect"));
        for (int i = 0; i < 8 && focused() != QLatin1String("delayUnitSelect"); ++i)
            press(Qt::Key_Tab);
        ASSERT_EQ(focused(), QStringLiteral("delayUnitSelect"));
        press(Qt::Key_Space);
        QObject *list = units->property("popup").value<QObject *>();
        ASSERT_NE(list, nullptr);
        expectEdge(list, "unit list");
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !list->property("visible").toBool(); }));
        for (QObject *dialog : dialogs())
            NavigationMgr::instance().router().dismissDialog(dialog);
        ASSERT_TRUE(waitFor([&] { return dialogs().isEmpty(); }));
    }
}

// A category opens and closes from the keyboard; the focus stays on its
// toggle while the table makes its rows anew.
TEST_F(EscalationMatrixScreen, ACategoryExpandsAndCollapsesFromTheKeyboard)
{
    tabIntoGrid();
    ASSERT_EQ(focused(), QStringLiteral("categoryToggle_0"));
    EXPECT_EQ(accessibleName(screen.window()->activeFocusItem()), QStringLiteral("Expand All Notification"));
    press(Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return shown("categoryHeader_14") && shown("categoryHeader_10"); }));
    EXPECT_TRUE(waitFor([&] { return focused() == QLatin1String("categoryToggle_0"); })) << focused().toStdString();
    EXPECT_TRUE(focusMarked());
    EXPECT_EQ(accessibleName(screen.window()->activeFocusItem()), QStringLiteral("Collapse All Notification"));
    // The children set nothing: their rows hold no control of their own
    // before the delays, so Down passes them by to the end and stays.
    ASSERT_TRUE(pressTo(Qt::Key_Right, QStringLiteral("collapseAllButton")));
    ASSERT_TRUE(pressTo(Qt::Key_Left, QStringLiteral("categoryToggle_0")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !shown("categoryHeader_14"); }));
    EXPECT_TRUE(waitFor([&] { return focused() == QLatin1String("categoryToggle_0"); })) << focused().toStdString();
}

// In place of a drag: Enter on a role cell opens a menu of the profile's
// roles, the cell's own checked; choosing one assigns it there as a drop
// does, choosing a checked one takes it away, and the focus comes back.
TEST_F(EscalationMatrixScreen, ARoleIsAssignedAndRemovedFromTheKeyboard)
{
    app.backend.on("PATCH", "/config/profiles/p1/unassign", FakeAnswer::statusOnly(200));
    tabIntoGrid();
    for (const char *next : {"expandAllButton", "settingsCell_0", "delayCell_0_0", "rolesCell_0_0", "delayCell_0_1", "rolesCell_0_1"})
        ASSERT_TRUE(pressTo(Qt::Key_Right, QString::fromLatin1(next))) << next << ", not " << focused().toStdString();
    EXPECT_EQ(accessibleName(screen.window()->activeFocusItem()), QStringLiteral("Level 2 roles of All Notification"));

    const auto choice = [&](const char *role) {
        QQuickItem *item = screen.findItem(QStringLiteral("roleChoice_") + QLatin1String(role));
        return item && item->isVisible() && item->width() > 0 ? item : nullptr;
    };
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return choice("Nurse") && choice("Physician"); }));
    EXPECT_TRUE(choice("Nurse")->property("checked").toBool());
    EXPECT_FALSE(choice("Physician")->property("checked").toBool());
    for (int i = 0; i < 4 && !choice("Physician")->property("highlighted").toBool(); ++i)
        press(Qt::Key_Down);
    ASSERT_TRUE(choice("Physician")->property("highlighted").toBool());
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return app.backend.count("PATCH", "/config/profiles/p1/assign") == 1; }));
    EXPECT_EQ(app.backend.requestsTo("PATCH", "/config/profiles/p1/assign").front().body,
              QByteArray(R"({"role":"Physician","categoryId":"0","escalationLevel":1})"));
    EXPECT_TRUE(waitFor([&] { return focused() == QLatin1String("rolesCell_0_1"); })) << focused().toStdString();

    press(Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return choice("Nurse") != nullptr; }));
    for (int i = 0; i < 4 && !choice("Nurse")->property("highlighted").toBool(); ++i)
        press(Qt::Key_Down);
    ASSERT_TRUE(choice("Nurse")->property("highlighted").toBool());
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return app.backend.count("PATCH", "/config/profiles/p1/unassign") == 1; }));
    EXPECT_EQ(app.backend.requestsTo("PATCH", "/config/profiles/p1/unassign").front().body,
              QByteArray(R"({"role":"Nurse","categoryId":"0","escalationLevel":1})"));
    EXPECT_TRUE(waitFor([&] { return focused() == QLatin1String("rolesCell_0_1"); })) << focused().toStdString();
    EXPECT_EQ(app.backend.count("PATCH", "/config/profiles/p1/assign"), 1);
}

// Every control of the matrix has a name, and the arrows reach each kind
// from the one Tab stop of the grid, each marked while it has the focus: the
// header row's insert buttons and levels, and the rows' toggles, resets,
// settings, delays and roles.
TEST_F(EscalationMatrixScreen, EveryControlOfTheGridHasANameAndTheArrowsReachIt)
{
    serveThreeChildrenWithSettings();
    ASSERT_TRUE(screen.click(QStringLiteral("expandAllButton")));
    ASSERT_TRUE(waitFor([&] { return shown("rolesCell_11_1"); }));
    EXPECT_EQ(unnamedControls(), QStringList());

    tabIntoGrid();
    ASSERT_EQ(focused(), QStringLiteral("categoryToggle_0"));
    QStringList reached{focused()};
    QStringList unmarked;
    // As far as the key goes.
    const auto walk = [&](Qt::Key key) {
        for (int i = 0; i < 12; ++i) {
            QQuickItem *before = screen.window()->activeFocusItem();
            press(key);
            if (!waitFor([&] { return screen.window()->activeFocusItem() != before; }, 300))
                return;
            reached << focused();
            if (!focusMarked())
                unmarked << focused();
        }
    };
    walk(Qt::Key_Right);
    walk(Qt::Key_Up);
    walk(Qt::Key_Right);
    walk(Qt::Key_Left);
    walk(Qt::Key_Down);
    walk(Qt::Key_Left);
    walk(Qt::Key_Up);
    EXPECT_EQ(reached,
              (QStringList{"categoryToggle_0", "collapseAllButton", "settingsCell_0", "delayCell_0_0", "rolesCell_0_0",
                           "delayCell_0_1", "rolesCell_0_1", "levelHeaderButton_1", "AddEscalationLevel2",
                           "levelHeaderButton_1", "AddEscalationLevel1", "levelHeaderButton_0", "AddEscalationLevel0",
                           "delayCell_0_0", "delayCell_14_0", "delayCell_10_0", "delayCell_11_0", "settingsCell_11",
                           "resetToParentButton", "resetToParentButton", "resetToParentButton", "categoryToggle_0"}))
        << reached.join(' ').toStdString();
    EXPECT_EQ(unmarked, QStringList());
}

TEST_F(EscalationMatrixScreen, ADropOnAChildCategorysCellAssignsTheRoleThere)
{
    ASSERT_TRUE(screen.click(QStringLiteral("expandAllButton")));
    ASSERT_TRUE(waitFor([&] { return shown("rolesCell_14_0"); }));
    drag("roleChip_Physician", "rolesCell_14_0");
    ASSERT_TRUE(waitFor([&] { return app.backend.count("PATCH", "/config/profiles/p1/assign") == 1; }));
    EXPECT_EQ(app.backend.requestsTo("PATCH", "/config/profiles/p1/assign").front().body,
              QByteArray(R"({"role":"Physician","categoryId":"14","escalationLevel":0})"));
}

// Each action pressed in its cell, refused by the server: the cell is busy
// while the answer is awaited, and the failure is told in its own words.
enum class CellAction { reset, insertLevel, removeLevel, dropRole };
struct CellActionCase
{
    const char *name;
    CellAction action;
    QByteArray method, path;
    int status;
    QString told; // the message, or for a drop a text it holds
};

void PrintTo(const CellActionCase &c, std::ostream *os)
{
    *os << c.name;
}

class EscalationMatrixCellActions : public EscalationMatrixScreen, public ::testing::WithParamInterface<CellActionCase>
{
};

TEST_P(EscalationMatrixCellActions, AFailureIsToldAndTheCellIsUsableAgain)
{
    const CellActionCase &c = GetParam();
    serveThreeChildrenWithSettings();
    app.backend.on(c.method, c.path, FakeAnswer::text("refused <b>here</b>", c.status).after(800));
    QQuickItem *control = nullptr;
    switch (c.action) {
    case CellAction::reset:
        control = inside("categoryHeader_10", "resetToParentButton");
        ASSERT_TRUE(clickItem(control));
        break;
    case CellAction::insertLevel:
        control = screen.findItem(QStringLiteral("AddEscalationLevel1"));
        ASSERT_TRUE(clickItem(control));
        break;
    case CellAction::removeLevel: {
        control = screen.findItem(QStringLiteral("levelHeaderButton_0"));
        ASSERT_TRUE(clickItem(control));
        QQuickItem *remove = nullptr;
        ASSERT_TRUE(waitFor([&] {
            remove = inside("levelHeader_0", "removeLevelItem");
            return remove && remove->isVisible() && remove->width() > 0;
        }));
        EXPECT_EQ(remove->property("text").toString(), QStringLiteral("Remove Level 1"));
        ASSERT_TRUE(clickItem(remove));
        ASSERT_TRUE(waitFor([&] { return !remove->isVisible(); }));
        break;
    }
    case CellAction::dropRole:
        drag("roleChip_Physician", "rolesCell_11_1");
        break;
    }
    ASSERT_TRUE(waitFor([&] { return app.backend.count(c.method, c.path) == 1; }));
    if (control) {
        // Busy while the answer is awaited, yet not disabled, which would
        // drop the keyboard's focus: a second press does nothing.
        EXPECT_TRUE(control->property("busy").toBool());
        EXPECT_TRUE(control->isEnabled());
        ASSERT_TRUE(clickItem(control));
    } else {
        EXPECT_TRUE(vm->isAssigningRole.value());
    }
    ASSERT_TRUE(waitFor([&] { return !snackbars.isEmpty(); }));
    if (c.action == CellAction::dropRole)
        EXPECT_TRUE(snackbars.last().contains(c.told)) << snackbars.last().toStdString();
    else
        EXPECT_EQ(snackbars.last(), c.told);
    if (control)
        EXPECT_TRUE(waitFor([&] { return !control->property("busy").toBool(); }));
    else
        EXPECT_TRUE(waitFor([&] { return !vm->isAssigningRole.value(); }));
    EXPECT_EQ(app.backend.count(c.method, c.path), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, EscalationMatrixCellActions,
    ::testing::Values(
        CellActionCase{"reset", CellAction::reset, "PATCH", "/config/profiles/p1/category/10/reset", 500,
                       QStringLiteral("Unable to modify the notification profile")},
        CellActionCase{"insertLevel", CellAction::insertLevel, "PUT", "/config/profiles/p1/escalation/1", 500,
                       QStringLiteral("Unable to add escalation level")},
        CellActionCase{"removeLevel", CellAction::removeLevel, "DELETE", "/config/profiles/p1/escalation/0", 404,
                       QStringLiteral("Unable to delete escalation level")},
        CellActionCase{"dropRole", CellAction::dropRole, "PATCH", "/config/profiles/p1/assign", 400, QStringLiteral("400")}),
    [](const ::testing::TestParamInfo<CellActionCase> &info) { return std::string(info.param.name); });

// A reset is busy on the category it resets, not on the table row it
// started in: rows that move while the answer is awaited leave the other
// categories' buttons usable, and the spinner ends with the answer.
TEST_F(EscalationMatrixScreen, AResetStaysBusyOnItsCategoryWhileRowsMove)
{
    serveThreeChildrenWithSettings();
    app.backend.on("PATCH", "/config/profiles/p1/category/14/reset", FakeAnswer::statusOnly(200).after(3000));
    QQuickItem *nurseReset = inside("categoryHeader_14", "resetToParentButton");
    ASSERT_TRUE(clickItem(nurseReset));
    EXPECT_TRUE(nurseReset->property("busy").toBool());

    // Red Alarm moves up into the row that Nurse Call held.
    vm->setSearchText(QStringLiteral("alarm"));
    ASSERT_TRUE(waitFor([&] { return shown("categoryHeader_11") && !shown("categoryHeader_14"); }));
    QQuickItem *redReset = inside("categoryHeader_11", "resetToParentButton");
    ASSERT_NE(redReset, nullptr);
    EXPECT_FALSE(redReset->property("busy").toBool());
    EXPECT_FALSE(inside("categoryHeader_10", "resetToParentButton")->property("busy").toBool());

    ASSERT_TRUE(waitFor([&] { return app.backend.count("PATCH", "/config/profiles/p1/category/14/reset") == 1; }));
    ASSERT_TRUE(waitFor([&] { return vm->busyActions().isEmpty(); }, 10000));
    EXPECT_FALSE(redReset->property("busy").toBool());
    vm->setSearchText(QString());
    ASSERT_TRUE(waitFor([&] { return shown("categoryHeader_14"); }));
    EXPECT_TRUE(waitFor([&] { return !inside("categoryHeader_14", "resetToParentButton")->property("busy").toBool(); }));
}

// A role name too long for its cell is cut short, and the chip's close icon
// stays inside the cell in a wide and in a narrow window; a press on the icon
// takes the role off the cell.
TEST_F(EscalationMatrixScreen, ALongRoleNameIsCutAndItsCloseIconStaysInTheCell)
{
    const QString longRole = QStringLiteral("Registered Nurse Practitioner, Cardiology");
    ASSERT_EQ(longRole.size(), 41);
    app.backend.on("GET", "/config/profiles/p1", FakeAnswer::json(QByteArray(R"({"id":"p1","name":"Day",
      "numberOfEscalationLevels":2,"abstractRoles":["Nurse","Registered Nurse Practitioner, Cardiology"],
      "categorySettings":{"0":{"categoryId":"0","settings":[{"settingType":1,"value":"5"}],
      "escalationLevels":[{"level":0,"delayInSeconds":90,"abstractRoleIds":["Registered Nurse Practitioner, Cardiology"],
                           "rolesMatchParent":false},
                          {"level":1,"delayInSeconds":120,"abstractRoleIds":["Nurse"],"rolesMatchParent":false}]}}})")));
    app.backend.on("PATCH", "/config/profiles/p1/unassign", FakeAnswer::statusOnly(200));
    vm->reload();
    auto *page = qobject_cast<QQuickItem *>(screen.root());
    ASSERT_NE(page, nullptr);
    QQuickItem *icon = nullptr;
    for (const int width : {1300, 520}) {
        SCOPED_TRACE(width);
        screen.window()->resize(width, 800);
        page->setSize(QSizeF(width, 800));
        QQuickItem *table = screen.findItem(QStringLiteral("matrixTable"));
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(waitFor([&] { return table->width() > 0 && table->width() < width; }));
        QQuickItem *cell = nullptr;
        QQuickItem *chip = nullptr;
        const auto chipShown = [&] {
            cell = screen.findItem(QStringLiteral("rolesCell_0_0"));
            chip = cell ? testsupport::ScreenTester::findVisible(cell, QStringLiteral("assignedRole_") + longRole) : nullptr;
            return chip && chip->width() > 0;
        };
        ASSERT_TRUE(waitFor(chipShown));
        // The level's cell in view, at the table's right end.
        auto *content = table->property("contentItem").value<QQuickItem *>();
        ASSERT_NE(content, nullptr);
        const qreal cellEnd = cell->mapToItem(content, QPointF(cell->width(), 0)).x();
        table->setProperty("contentX", std::max(0.0, cellEnd - table->width()));
        ASSERT_TRUE(waitFor(chipShown));
        ASSERT_TRUE(screen.renderFrame());
        icon = chip->findChild<QQuickItem *>(QStringLiteral("unassignRoleButton"));
        QQuickItem *name = chip->findChild<QQuickItem *>(QStringLiteral("assignedRoleName"));
        ASSERT_TRUE(icon && name);
        const QRectF iconInCell = icon->mapRectToItem(cell, QRectF(0, 0, icon->width(), icon->height()));
        EXPECT_TRUE(QRectF(0, 0, cell->width(), cell->height()).contains(iconInCell))
            << "icon at " << iconInCell.x() << "," << iconInCell.y() << " in a cell " << cell->width() << " wide";
        EXPECT_TRUE(name->property("truncated").toBool());
        const QRectF iconInTable = icon->mapRectToItem(table, QRectF(0, 0, icon->width(), icon->height()));
        EXPECT_TRUE(QRectF(0, 0, table->width(), table->height()).contains(iconInTable)) << "the icon is in view";
    }
    ASSERT_TRUE(clickItem(icon));
    ASSERT_TRUE(waitFor([&] { return app.backend.count("PATCH", "/config/profiles/p1/unassign") == 1; }));
    EXPECT_EQ(app.backend.requestsTo("PATCH", "/config/profiles/p1/unassign").front().body,
              QByteArray(R"({"role":"Registered Nurse Practitioner, Cardiology","categoryId":"0","escalationLevel":0})"));
}

// A pull past the top of the matrix loads the profile and the categories again.
TEST_F(EscalationMatrixScreen, PullingTheMatrixDownReloadsTheProfile)
{
    const int profileLoads = app.backend.count("GET", "/config/profiles/p1");
    const int treeLoads = app.backend.count("GET", "/categories");
    QQuickItem *cell = screen.findItem(QStringLiteral("settingsCell_0"));
    ASSERT_NE(cell, nullptr);
    const QPoint from = centreOf(cell);
    QTest::mousePress(screen.window(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 20; ++i)
        QTest::mouseMove(screen.window(), from + QPoint(0, 12 * i), 10);
    QTest::mouseRelease(screen.window(), Qt::LeftButton, {}, from + QPoint(0, 240), 10);
    EXPECT_TRUE(waitFor([&] {
        return app.backend.count("GET", "/config/profiles/p1") > profileLoads && app.backend.count("GET", "/categories") > treeLoads;
    }));
    EXPECT_TRUE(waitFor([&] { return shown("categoryHeader_0"); }));
    // A short pull does nothing.
    const int after = app.backend.count("GET", "/config/profiles/p1");
    QQuickItem *again = screen.findItem(QStringLiteral("settingsCell_0"));
    const QPoint start = centreOf(again);
    QTest::mousePress(screen.window(), Qt::LeftButton, {}, start);
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(screen.window(), start + QPoint(0, 6 * i), 10);
    QTest::mouseRelease(screen.window(), Qt::LeftButton, {}, start + QPoint(0, 30), 10);
    QTest::qWait(200);
    EXPECT_EQ(app.backend.count("GET", "/config/profiles/p1"), after);
}

// A pull on the roles panel, beside the matrix or above it, reloads the
// profile too; a short one does not.
TEST_F(EscalationMatrixScreen, PullingTheRolesPanelDownReloadsTheProfile)
{
    QQuickItem *page = qobject_cast<QQuickItem *>(screen.root());
    ASSERT_NE(page, nullptr);
    const auto pull = [&](QPoint from, int distance) {
        QTest::mousePress(screen.window(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 20; ++i)
            QTest::mouseMove(screen.window(), from + QPoint(0, distance * i / 20), 10);
        QTest::mouseRelease(screen.window(), Qt::LeftButton, {}, from + QPoint(0, distance), 10);
    };
    QQuickItem *panel = screen.findItem(QStringLiteral("abstractRolesPanel"));
    QQuickItem *list = screen.findItem(QStringLiteral("abstractRoleList"));
    QQuickItem *matrix = screen.findItem(QStringLiteral("categoryEscalationMatrix"));
    ASSERT_TRUE(panel && list && matrix);
    const auto within = [](QQuickItem *item, QPoint p) { return item->contains(item->mapFromScene(QPointF(p))); };
    // A spot on the list clear of the chips (below them, or right of them),
    // once the panel is laid out beside the matrix or as a strip above it.
    QPoint from;
    const auto spotOnPanel = [&](bool wide) {
        if (list->height() <= 0 || (wide ? panel->width() > 160 : panel->height() != 54))
            return false;
        const QPointF spot = wide ? QPointF(list->width() / 2, list->height() * 0.6) : QPointF(list->width() - 20, list->height() / 2);
        from = list->mapToScene(spot).toPoint();
        QQuickItem *chip = screen.findItem(QStringLiteral("roleChip_Physician"));
        return chip && within(panel, from) && !within(matrix, from) && !within(chip, from);
    };
    for (const int width : {1300, 1100}) {
        SCOPED_TRACE(width);
        page->setWidth(width);
        ASSERT_TRUE(waitFor([&] { return spotOnPanel(width == 1300); }));
        const int profileLoads = app.backend.count("GET", "/config/profiles/p1");
        const int treeLoads = app.backend.count("GET", "/categories");
        pull(from, 30);
        QTest::qWait(200);
        EXPECT_EQ(app.backend.count("GET", "/config/profiles/p1"), profileLoads);

        ASSERT_TRUE(spotOnPanel(width == 1300));
        pull(from, 200);
        EXPECT_TRUE(waitFor([&] {
            return app.backend.count("GET", "/config/profiles/p1") > profileLoads && app.backend.count("GET", "/categories") > treeLoads;
        }));
        EXPECT_TRUE(waitFor([&] { return shown("categoryHeader_0") && shown("roleChip_Physician"); }));
        EXPECT_FALSE(screen.findItem(QStringLiteral("rolesPullIndicator"))->isVisible());
    }
}

// A name being typed stays open while the profile reloads (the user's own
// matrix edit reloads it) with the stored name unchanged; a rename made
// elsewhere ends the edit and shows the stored name.
TEST_F(EscalationMatrixScreen, ANameBeingTypedStaysAcrossReloadsThatKeepTheStoredName)
{
    ASSERT_TRUE(clickItem(screen.findItem(QStringLiteral("profileNameEditField"))));
    ASSERT_TRUE(waitFor([&] { return shown("profileNameField"); }));
    QQuickItem *field = screen.findItem(QStringLiteral("profileNameField"));
    screen.typeKeys(field, QStringLiteral("Night sh"));
    ASSERT_EQ(field->property("text").toString(), QStringLiteral("Night sh"));

    const int loads = app.backend.count("GET", "/config/profiles/p1");
    drag("roleChip_Physician", "rolesCell_0_1");
    ASSERT_TRUE(waitFor([&] { return app.backend.count("GET", "/config/profiles/p1") > loads; }));
    vm->reload();
    ASSERT_TRUE(waitFor([&] { return app.backend.count("GET", "/config/profiles/p1") > loads + 1; }));
    QTest::qWait(100);
    EXPECT_TRUE(shown("profileNameField"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Night sh"));
    screen.typeKeys(field, QStringLiteral("Night shift"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Night shift"));

    QByteArray renamed = profile;
    renamed.replace(R"("name":"Day")", R"("name":"Evening")");
    app.backend.on("GET", "/config/profiles/p1", FakeAnswer::json(renamed));
    vm->reload();
    ASSERT_TRUE(waitFor([&] { return shown("profileName"); }));
    EXPECT_FALSE(shown("profileNameField"));
    EXPECT_EQ(screen.findItem(QStringLiteral("profileName"))->property("text").toString(), QStringLiteral("Evening"));
}

// Shift+Tab from a grid scrolled down brings the search field into view; what
// it filters shows as it is typed, and after the search is cleared and the
// wheel brings the top back the field sits in its cell and the rows meet.
TEST_F(EscalationMatrixScreen, TheSearchFieldIsInViewWhenFocusedAndDrawsWholeAfterASearch)
{
    serveThreeChildrenWithSettings();
    resizeTo(1300, 480);
    ASSERT_TRUE(screen.click(QStringLiteral("expandAllButton")));
    ASSERT_TRUE(waitFor([&] { return shown("rolesCell_11_1"); }));
    tabIntoGrid();
    ASSERT_EQ(focused(), QStringLiteral("categoryToggle_0"));
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Down);
    ASSERT_TRUE(waitFor([&] { return table()->property("contentY").toReal() > 68; }))
        << table()->property("contentY").toReal();
    QQuickItem *search = screen.findItem(QStringLiteral("searchTextFieldKey"));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), QStringLiteral("searchTextFieldKey"));
    EXPECT_TRUE(waitFor([&] { return inView(search); })) << "field at " << inTable(search).y();

    for (const char key : {'a', 'l', 'a', 'r', 'm'})
        QTest::keyClick(screen.window(), key);
    ASSERT_TRUE(waitFor([&] { return shown("categoryHeader_11") && !shown("categoryHeader_14"); }));
    EXPECT_TRUE(inView(search));
    EXPECT_TRUE(inView(screen.findItem(QStringLiteral("categoryHeader_10"))));

    for (int i = 0; i < 3; ++i) {
        wheel(centreOf(table()), QPoint(0, 120));
        QTest::qWait(20);
    }
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Backspace);
    ASSERT_TRUE(waitFor([&] { return shown("categoryHeader_14"); }));
    for (int i = 0; i < 20 && !table()->property("atYBeginning").toBool(); ++i) {
        wheel(centreOf(table()), QPoint(0, 120));
        QTest::qWait(30);
    }
    ASSERT_TRUE(waitFor([&] { return !table()->property("moving").toBool(); }));
    ASSERT_TRUE(screen.renderFrame());
    QQuickItem *corner = screen.findItem(QStringLiteral("cell_0_0"));
    ASSERT_NE(corner, nullptr);
    EXPECT_TRUE(inView(corner)) << "corner at " << inTable(corner).y() << " contentY "
                                << table()->property("contentY").toReal() << " originY "
                                << table()->property("originY").toReal() << " corner y " << corner->y();
    EXPECT_TRUE(inView(search));
    EXPECT_TRUE(inTable(corner).contains(inTable(search)))
        << "field at " << inTable(search).y() << ", its cell at " << inTable(corner).y();
    // Each row starts where the one above it ends.
    for (int row = 1; row < vm->gridModel().gridRowCount(); ++row) {
        QQuickItem *above = screen.findItem(QStringLiteral("cell_%1_0").arg(row - 1));
        QQuickItem *here = screen.findItem(QStringLiteral("cell_%1_0").arg(row));
        if (!above || !here)
            continue;
        EXPECT_DOUBLE_EQ(here->y(), above->y() + above->height()) << "row " << row;
    }
}

// A level removed from the keyboard hands the focus to the header beside
// it, marked and in view, and the arrows go on from there.
TEST_F(EscalationMatrixScreen, RemovingALevelFromTheKeyboardLeavesTheFocusOnAHeaderBesideIt)
{
    app.backend.on("DELETE", "/config/profiles/p1/escalation/1", FakeAnswer::statusOnly(200));
    tabIntoGrid();
    for (const char *next :
         {"expandAllButton", "settingsCell_0", "delayCell_0_0", "rolesCell_0_0", "delayCell_0_1", "rolesCell_0_1"})
        ASSERT_TRUE(pressTo(Qt::Key_Right, QString::fromLatin1(next))) << next << ", not " << focused().toStdString();
    ASSERT_TRUE(pressTo(Qt::Key_Up, QStringLiteral("levelHeaderButton_1")));
    press(Qt::Key_Return);
    QQuickItem *remove = nullptr;
    ASSERT_TRUE(waitFor([&] {
        remove = inside("levelHeader_1", "removeLevelItem");
        return remove && remove->isVisible() && remove->width() > 0;
    }));
    for (int i = 0; i < 3 && !remove->property("highlighted").toBool(); ++i)
        press(Qt::Key_Down);
    ASSERT_TRUE(remove->property("highlighted").toBool());
    const QByteArray oneLevel =
        R"({"id":"p1","name":"Day","numberOfEscalationLevels":1,"abstractRoles":["Nurse","Physician"],
      "categorySettings":{"0":{"categoryId":"0","settings":[{"settingType":1,"value":"5"}],
      "escalationLevels":[{"level":0,"delayInSeconds":90,"abstractRoleIds":["Nurse"],"rolesMatchParent":false}]}}})";
    app.backend.on("GET", "/config/profiles/p1", FakeAnswer::json(oneLevel));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return app.backend.count("DELETE", "/config/profiles/p1/escalation/1") == 1; }));
    ASSERT_TRUE(waitFor([&] { return !shown("levelHeader_1"); }));

    ASSERT_TRUE(waitFor([&] { return isGridControl(screen.window()->activeFocusItem()); }, 2000))
        << focused().toStdString();
    const QStringList beside{"levelHeaderButton_0", "AddEscalationLevel1", "AddEscalationLevel0"};
    EXPECT_TRUE(beside.contains(focused())) << focused().toStdString();
    EXPECT_TRUE(focusMarked());
    EXPECT_TRUE(inView(screen.window()->activeFocusItem()));
    QQuickItem *before = screen.window()->activeFocusItem();
    press(Qt::Key_Left);
    EXPECT_TRUE(waitFor([&] {
        return screen.window()->activeFocusItem() != before && isGridControl(screen.window()->activeFocusItem());
    })) << focused().toStdString();
}

// Two roles that differ only at their ends: cut short on the chips, in the
// roles panel and in a cell's menu, each tells its full name.
const QString dayRole = QStringLiteral("Cardiothoracic Intensive Care Senior Charge Nurse Day");
const QString nightRole = QStringLiteral("Cardiothoracic Intensive Care Senior Charge Nurse Night");
const QByteArray longRolesProfile = R"({"id":"p1","name":"Day","numberOfEscalationLevels":2,
  "abstractRoles":["Cardiothoracic Intensive Care Senior Charge Nurse Day","Cardiothoracic Intensive Care Senior Charge Nurse Night","Nurse"],
  "categorySettings":{"0":{"categoryId":"0","settings":[{"settingType":1,"value":"5"}],
  "escalationLevels":[{"level":0,"delayInSeconds":90,"rolesMatchParent":false,
     "abstractRoleIds":["Cardiothoracic Intensive Care Senior Charge Nurse Day","Cardiothoracic Intensive Care Senior Charge Nurse Night"]},
    {"level":1,"delayInSeconds":120,"abstractRoleIds":["Nurse"],"rolesMatchParent":false}]}}})";

class EscalationMatrixWithLongRoles : public EscalationMatrixScreen
{
protected:
    void SetUp() override
    {
        EscalationMatrixScreen::SetUp();
        app.backend.on("GET", "/config/profiles/p1", FakeAnswer::json(longRolesProfile));
        vm->reload();
        ASSERT_TRUE(
            waitFor([&] { return chipIn("rolesCell_0_0", nightRole) && shown(("roleChip_" + nightRole).toUtf8()); }));
    }
    QQuickItem *chipIn(const char *cell, const QString &role) const
    {
        QQuickItem *item = screen.findItem(QString::fromLatin1(cell));
        QQuickItem *chip =
            item ? testsupport::ScreenTester::findVisible(item, QStringLiteral("assignedRole_") + role) : nullptr;
        return chip && chip->width() > 0 ? chip : nullptr;
    }
    // Rests the pointer on the item; the tool tip named, once shown.
    QObject *hoverTip(QQuickItem *item, const char *tipName)
    {
        QTest::mouseMove(screen.window(), centreOf(item));
        QObject *tip = nullptr;
        waitFor([&] {
            tip = item->findChild<QObject *>(QString::fromLatin1(tipName));
            return tip && tip->property("visible").toBool();
        });
        return tip;
    }
};

TEST_F(EscalationMatrixWithLongRoles, ACutRoleNameIsToldInFullOnTheChipThePanelAndTheMenu)
{
    for (const QString &role : {dayRole, nightRole}) {
        SCOPED_TRACE(role.toStdString());
        // The chip of a cell.
        QQuickItem *chip = chipIn("rolesCell_0_0", role);
        ASSERT_NE(chip, nullptr);
        QQuickItem *name = chip->findChild<QQuickItem *>(QStringLiteral("assignedRoleName"));
        ASSERT_TRUE(name->property("truncated").toBool());
        EXPECT_EQ(accessibleName(chip), role);
        QObject *tip = hoverTip(name, "assignedRoleToolTip");
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(tip->property("visible").toBool());
        EXPECT_EQ(tip->property("text").toString(), role);

        // The panel's entry.
        QQuickItem *entry = screen.findItem(QStringLiteral("roleChip_") + role);
        ASSERT_NE(entry, nullptr);
        QQuickItem *entryName = entry->findChild<QQuickItem *>(QStringLiteral("roleChipName"));
        ASSERT_TRUE(entryName->property("truncated").toBool());
        EXPECT_EQ(accessibleName(entry), role);
        QObject *entryTip = hoverTip(entryName, "roleChipToolTip");
        ASSERT_NE(entryTip, nullptr);
        EXPECT_TRUE(entryTip->property("visible").toBool());
        EXPECT_EQ(entryTip->property("text").toString(), role);
    }
    // Short names tell nothing more.
    QQuickItem *nurse = screen.findItem(QStringLiteral("roleChip_Nurse"));
    QTest::mouseMove(screen.window(), centreOf(nurse->findChild<QQuickItem *>(QStringLiteral("roleChipName"))));
    QTest::qWait(900);
    QObject *nurseTip = nurse->findChild<QObject *>(QStringLiteral("roleChipToolTip"));
    EXPECT_TRUE(!nurseTip || !nurseTip->property("visible").toBool());

    // The cell's menu shows each name whole.
    tabIntoGrid();
    for (const char *next : {"expandAllButton", "settingsCell_0", "delayCell_0_0", "rolesCell_0_0"})
        ASSERT_TRUE(pressTo(Qt::Key_Right, QString::fromLatin1(next))) << next << ", not " << focused().toStdString();
    press(Qt::Key_Return);
    for (const QString &role : {dayRole, nightRole}) {
        QQuickItem *choice = nullptr;
        ASSERT_TRUE(waitFor([&] {
            choice = screen.findItem(QStringLiteral("roleChoice_") + role);
            return choice && choice->isVisible() && choice->width() > 0;
        }));
        ASSERT_TRUE(screen.renderFrame());
        auto *text = choice->property("contentItem").value<QQuickItem *>();
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->property("truncated").toBool()) << role.toStdString();
        const QRectF inWindow = choice->mapRectToScene(QRectF(0, 0, choice->width(), choice->height()));
        EXPECT_TRUE(QRectF(0, 0, screen.window()->width(), screen.window()->height()).contains(inWindow));
        EXPECT_EQ(accessibleName(choice), role);
    }
    press(Qt::Key_Escape);
}

// Narrow, scrolled right, then wide again: the grid is laid out from its
// left edge, its last column in reach, and no scroll bar is left behind.
TEST_F(EscalationMatrixWithLongRoles, AWideWindowAfterANarrowOneScrolledRightShowsTheWholeGrid)
{
    const auto wheelRight = [&](int notches) {
        for (int i = 0; i < notches; ++i) {
            wheel(table()->mapToScene(QPointF(table()->width() / 2, 30)), QPoint(-120, 0));
            QTest::qWait(20);
        }
        return waitFor([&] { return !table()->property("moving").toBool(); });
    };
    resizeTo(1400, 800);
    ASSERT_TRUE(waitFor([&] { return table()->width() > 1208; }));
    resizeTo(640, 800);
    ASSERT_TRUE(waitFor([&] { return table()->width() == 640; }));
    // The wheel reaches the last column of the narrow grid.
    ASSERT_TRUE(wheelRight(30));
    QQuickItem *last = nullptr;
    EXPECT_TRUE(waitFor([&] {
        last = screen.findItem(QStringLiteral("AddEscalationLevel2"));
        return last && inView(last);
    })) << "contentX "
        << table()->property("contentX").toReal();

    resizeTo(1400, 800);
    ASSERT_TRUE(waitFor([&] { return table()->width() > 1208; }));
    ASSERT_TRUE(wheelRight(5));
    ASSERT_TRUE(screen.renderFrame());
    QQuickItem *corner = screen.findItem(QStringLiteral("cell_0_0"));
    ASSERT_NE(corner, nullptr);
    EXPECT_DOUBLE_EQ(inTable(corner).left(), 0.0);
    last = screen.findItem(QStringLiteral("AddEscalationLevel2"));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(inView(last)) << "the last insert button at " << inTable(last).left();

    // The roles panel, a column again, draws no bar of the row it was.
    QQuickItem *bar = screen.findItem(QStringLiteral("abstractRoleScrollBar"));
    ASSERT_NE(bar, nullptr);
    auto *handle = bar->property("contentItem").value<QQuickItem *>();
    EXPECT_FALSE(bar->isVisible() && handle && handle->opacity() > 0);
}

// The narrow window's bar of roles, wider than its room, draws its scroll
// indicator below the chips rather than over them.
TEST_F(EscalationMatrixWithLongRoles, TheNarrowRoleBarsScrollIndicatorLeavesTheChipsClear)
{
    resizeTo(700, 800);
    QQuickItem *bar = nullptr;
    ASSERT_TRUE(waitFor([&] {
        bar = screen.findItem(QStringLiteral("abstractRoleScrollBar"));
        return bar && bar->isVisible() && bar->height() > 0 && bar->width() > 0;
    }));
    ASSERT_TRUE(screen.renderFrame());
    const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
    for (const QString &role : {dayRole, nightRole, QStringLiteral("Nurse")}) {
        QQuickItem *chip = screen.findItem(QStringLiteral("roleChip_") + role);
        ASSERT_NE(chip, nullptr);
        const QRectF chipRect = chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height()));
        EXPECT_LE(chipRect.bottom(), barRect.top() + 0.5)
            << role.toStdString() << ": chip to " << chipRect.bottom() << ", bar from " << barRect.top();
    }
}

// Only the control with the focus looks focused: the search field under the
// pointer draws no focused underline once the grid has the focus.
TEST_F(EscalationMatrixScreen, TheSearchFieldLooksUnfocusedWhileTheGridHasTheFocus)
{
    QQuickItem *search = screen.findItem(QStringLiteral("searchTextFieldKey"));
    // As on a desktop, where the pointer hovers controls.
    search->setProperty("hoverEnabled", true);
    QTest::mouseMove(screen.window(), centreOf(search));
    ASSERT_TRUE(clickItem(search));
    ASSERT_TRUE(search->hasActiveFocus());
    auto *line = search->property("background").value<QQuickItem *>();
    ASSERT_NE(line, nullptr);
    const qreal focusedHeight = line->height();
    const QColor focusedColor = line->property("color").value<QColor>();
    press(Qt::Key_Tab);
    ASSERT_TRUE(waitFor([&] { return isGridControl(screen.window()->activeFocusItem()); })) << focused().toStdString();
    ASSERT_TRUE(search->property("hovered").toBool());
    ASSERT_TRUE(screen.renderFrame());
    EXPECT_LT(line->height(), focusedHeight);
    EXPECT_NE(line->property("color").value<QColor>(), focusedColor);
}

class EscalationMatrixScreenInSpanish : public EscalationMatrixScreen
{
protected:
    void beforeScreen() override
    {
        spanish = std::make_unique<testsupport::ScopedAppStrings>(AppStrings::lookupAppStrings(QLocale(QLocale::Spanish)).value());
    }
    void TearDown() override
    {
        EscalationMatrixScreen::TearDown();
        spanish.reset();
    }
    std::unique_ptr<testsupport::ScopedAppStrings> spanish;
};

// The narrow name column leaves the Spanish hint two lines rather than a cut one.
TEST_F(EscalationMatrixScreenInSpanish, TheSearchHintShowsWholeInANarrowWindow)
{
    screen.window()->resize(420, 800);
    qobject_cast<QQuickItem *>(screen.root())->setSize(QSizeF(420, 800));
    QQuickItem *field = screen.findItem(QStringLiteral("searchTextFieldKey"));
    ASSERT_TRUE(waitFor([&] { return field->width() < 180; }));
    ASSERT_TRUE(screen.renderFrame());
    EXPECT_EQ(testsupport::cutTexts(field), QStringList());
    EXPECT_TRUE(inside("searchTextFieldKey", "searchHint")->isVisible());
    ASSERT_TRUE(screen.setText(QStringLiteral("searchTextFieldKey"), QStringLiteral("Llamada")));
    EXPECT_FALSE(inside("searchTextFieldKey", "searchHint")->isVisible());
}

TEST_F(EscalationMatrixScreenInSpanish, TheMatrixSpeaksSpanish)
{
    const auto text = [&](const char *outer, const char *name) {
        QQuickItem *item = name ? inside(outer, name) : screen.findItem(QString::fromLatin1(outer));
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    };
    EXPECT_EQ(inside("searchTextFieldKey", "searchHint")->property("text").toString(),
              QStringLiteral("Búsqueda de categoría..."));
    EXPECT_EQ(text("delayCell_0_0", "delayText"), QStringLiteral("90 segundos"));
    EXPECT_EQ(text("delayCell_0_1", "delayText"), QStringLiteral("2 minutos"));
    EXPECT_EQ(text("categoryHeader_0", "categoryTitle"), QStringLiteral("Todas las Notificaciones"));
    // And names its controls in Spanish.
    EXPECT_EQ(unnamedControls(), QStringList());
    EXPECT_EQ(accessibleName(inside("categoryHeader_0", "categoryToggle_0")), QStringLiteral("Expandir Todas las Notificaciones"));
    EXPECT_EQ(accessibleName(screen.findItem(QStringLiteral("delayCell_0_0"))),
              QStringLiteral("Retraso del Nivel 1 de Todas las Notificaciones: 90 segundos"));
    EXPECT_EQ(accessibleName(screen.findItem(QStringLiteral("AddEscalationLevel0"))),
              QStringLiteral("Insertar Nuevo Nivel de Escalación"));

    ASSERT_TRUE(screen.click(QStringLiteral("expandAllButton")));
    ASSERT_TRUE(waitFor([&] { return shown("categoryHeader_14"); }));
    EXPECT_EQ(text("categoryHeader_14", "categoryTitle"), QStringLiteral("Llamada de Enfermera"));
    app.backend.on("PUT", "/config/profiles/p1/escalation/0", FakeAnswer::statusOnly(500));
    ASSERT_TRUE(clickItem(screen.findItem(QStringLiteral("AddEscalationLevel0"))));
    ASSERT_TRUE(waitFor([&] { return !snackbars.isEmpty(); }));
    EXPECT_EQ(snackbars.last(), QStringLiteral("No se puede agregar el nivel de escalación"));
}

} // namespace
