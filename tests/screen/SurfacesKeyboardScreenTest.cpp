#include "SandboxServer.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/PageStack.h"
#include "app/session/AuthenticationMgr.h"
#include "support/AllServicesAt.h"
#include "support/AppTestEnvironment.h"
#include "support/AwaitTask.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::ScreenTester;
using testsupport::waitFor;

// The whole program's window, signed in at the sandbox with its demo data:
// the dialogs, sheets and pages opened and
// left from the keyboard alone.
class Surfaces : public ::testing::Test
{
public:
    QQuickItem *focusedItem() const { return screen.window()->activeFocusItem(); }
    QString focused() const { return focusedItem() ? focusedItem()->objectName() : QString(); }
    QQuickItem *shown(const QString &name) const
    {
        QQuickItem *item = ScreenTester::findVisible(screen.window()->contentItem(), name);
        return item && item->width() > 0 ? item : nullptr;
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(screen.window(), key, modifiers);
    }
    // Tab until the named control has the focus; the stops passed on the way
    // are kept in `passed`.
    bool tabTo(const QString &name)
    {
        passed.clear();
        for (int i = 0; i < 80; ++i) {
            if (focused() == name)
                return true;
            press(Qt::Key_Tab);
            passed << focused();
        }
        return false;
    }
    QStringList passed;
    // What a screen reader is told of an item: its Accessible name, else,
    // as the controls tell it once a screen reader listens, a button's
    // label or a page's title.
    static QString spoken(QQuickItem *item)
    {
        if (!item)
            return {};
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
        const QString name = face ? face->text(QAccessible::Name) : QString();
        if (!name.trimmed().isEmpty())
            return name;
        if (item->inherits("QQuickAbstractButton"))
            return item->property("text").toString();
        if (item->inherits("QQuickPage"))
            return item->property("title").toString();
        return {};
    }
    static QAccessible::Role roleOf(QQuickItem *item)
    {
        QAccessibleInterface *face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return face ? face->role() : QAccessible::NoRole;
    }
    static bool inside(QQuickItem *item, QQuickItem *ancestor)
    {
        for (QQuickItem *at = item; at; at = at->parentItem()) {
            if (at == ancestor)
                return true;
        }
        return false;
    }
    // The router's dialog shown on top.
    QQuickItem *topDialog() const
    {
        const auto layers = ScreenTester::findAll(screen.window()->contentItem(), QStringLiteral("routeDialog"), true);
        return layers.isEmpty() ? nullptr : layers.last();
    }
    int dialogCount() const { return int(NavigationMgr::instance().router().rootStack()->dialogObjects().size()); }
    QString location() const { return NavigationMgr::instance().router().location(); }

    // Rounds of Tab, then of Shift+Tab, from the focus where it is: every
    // stop lies in `surface` and is named, and Shift+Tab steps back through
    // the same stops. The stops, from the focus first.
    QList<QQuickItem *> expectKeptIn(QQuickItem *surface, int presses = 30)
    {
        QList<QQuickItem *> round{focusedItem()};
        for (int i = 0; i < presses; ++i) {
            press(Qt::Key_Tab);
            QQuickItem *at = focusedItem();
            EXPECT_TRUE(inside(at, surface)) << "Tab " << i + 1 << " reached " << focused().toStdString();
            EXPECT_FALSE(spoken(at).trimmed().isEmpty())
                << "Tab " << i + 1 << " reached the nameless " << focused().toStdString();
            if (!round.contains(at))
                round << at;
        }
        for (int i = 0; i < presses; ++i) {
            const qsizetype from = round.indexOf(focusedItem());
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_TRUE(inside(focusedItem(), surface))
                << "Shift+Tab " << i + 1 << " reached " << focused().toStdString();
            EXPECT_EQ(round.indexOf(focusedItem()), (from + round.size() - 1) % round.size())
                << "Shift+Tab " << i + 1 << " reached " << focused().toStdString() << " in " << names(round);
        }
        return round;
    }

    // The profile's matrix, with the keyboard on the named cell, reached as
    // a hand does: Tab into the grid, then the arrows along its first row.
    void onMatrixCell(const char *cell)
    {
        NavigationMgr::instance().goToPath(QStringLiteral("/config/notificationprofiles/profile-default"));
        ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("settingsCell_0")) != nullptr; }, 5000));
        ASSERT_TRUE(tabTo(QStringLiteral("categoryToggle_0"))) << focused().toStdString();
        for (int i = 0; i < 8 && focused() != QLatin1String(cell); ++i)
            press(Qt::Key_Right);
        ASSERT_EQ(focused(), QString::fromLatin1(cell));
    }

    // The worklist, with the keyboard on the named notification's row: Tab
    // into the list, then Down.
    void onNotificationRow(const QString &row)
    {
        NavigationMgr::instance().goToPath(QStringLiteral("/notifications"));
        ASSERT_TRUE(waitFor([&] { return shown(row) != nullptr; }, 5000));
        QQuickItem *list = shown(QStringLiteral("notificationList"));
        for (int i = 0; i < 40 && !inside(focusedItem(), list); ++i)
            press(Qt::Key_Tab);
        for (int i = 0; i < 10 && ScreenTester::findAll(focusedItem(), row).isEmpty(); ++i)
            press(Qt::Key_Down);
        ASSERT_FALSE(ScreenTester::findAll(focusedItem(), row).isEmpty()) << focused().toStdString();
    }

    static std::string names(const QList<QQuickItem *> &items)
    {
        QStringList out;
        for (QQuickItem *item : items)
            out << (item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                 : item->objectName());
        return out.join(' ').toStdString();
    }

    std::unique_ptr<SandboxServer> sandbox;
    ScreenTester screen;

protected:
    void SetUp() override
    {
        SandboxOptions options;
        options.httpPort = 0;
        options.brokerPort = 0;
        sandbox = std::make_unique<SandboxServer>(options);
        ASSERT_TRUE(sandbox->start()) << sandbox->errorString().toStdString();
        ASSERT_TRUE(env.rememberServer(
            testsupport::allServicesAt(sandbox->baseUrl(), sandbox->hostName(), sandbox->brokerUrl())));
        ASSERT_TRUE(env.start().ok());
        const auto signedIn = testsupport::awaitTask(
            AuthenticationMgr::instance().authenticate(sandbox->options().username, sandbox->options().password));
        ASSERT_TRUE(signedIn && signedIn->success);
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
        screen.window()->resize(1200, 800);
    }
    void TearDown() override { screen.unload(); }

    testsupport::AppTestEnvironment env;
};

// The alert settings of a matrix cell, in a wide window a dialog: it opens
// on its way back, every row to Apply is reached and in view, Escape asks
// about the unsaved change as the way back does, and Apply leaves with the
// keyboard back on the cell.
TEST_F(Surfaces, TheAlertSettingsSheetIsWalkedToApplyAndEscapeAsksFirst)
{
    ASSERT_NO_FATAL_FAILURE(onMatrixCell("settingsCell_0"));
    QQuickItem *cell = focusedItem();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("alertSettingsScroll")) != nullptr; }, 5000));
    QQuickItem *sheet = topDialog();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(roleOf(sheet), QAccessible::Dialog);
    EXPECT_EQ(spoken(sheet), shown(QStringLiteral("alertSettingsTitle"))->property("text").toString());
    EXPECT_FALSE(spoken(sheet).isEmpty());
    EXPECT_EQ(focused(), QStringLiteral("backButton"));
    EXPECT_TRUE(inside(focusedItem(), sheet));

    // One change, so that Apply can be reached.
    ASSERT_TRUE(tabTo(QStringLiteral("cancomplete")));
    press(Qt::Key_Space);
    QQuickItem *scroll = shown(QStringLiteral("alertSettingsScroll"));
    QStringList reached;
    for (int i = 0; i < 40 && focused() != QLatin1String("saveButton"); ++i) {
        press(Qt::Key_Tab);
        QQuickItem *at = focusedItem();
        ASSERT_TRUE(inside(at, sheet)) << "Tab reached " << focused().toStdString();
        for (QQuickItem *row = at; row && row != scroll; row = row->parentItem()) {
            if (!row->objectName().isEmpty() && !reached.contains(row->objectName()))
                reached << row->objectName();
        }
        // In view, where the keyboard is.
        const QRectF box = at->mapRectToItem(scroll, QRectF(0, 0, at->width(), at->height()));
        EXPECT_GE(box.top(), -0.5) << focused().toStdString();
        EXPECT_LE(box.bottom(), scroll->height() + 0.5) << focused().toStdString();
    }
    ASSERT_EQ(focused(), QStringLiteral("saveButton")) << reached.join(' ').toStdString();
    EXPECT_TRUE(reached.contains(QStringLiteral("reminderinterval"))) << reached.join(' ').toStdString();
    EXPECT_TRUE(reached.contains(QStringLiteral("expiration"))) << reached.join(' ').toStdString();
    expectKeptIn(sheet, 20);

    // Escape asks, as the way back does; Escape on the question leaves the sheet as it was.
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("unsavedChangesDialog")) != nullptr; }));
    QQuickItem *question = topDialog();
    ASSERT_NE(question, sheet);
    EXPECT_EQ(roleOf(question), QAccessible::Dialog);
    EXPECT_EQ(spoken(question), QStringLiteral("Unsaved Changes"));
    EXPECT_EQ(focused(), QStringLiteral("questionFirstButton"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return dialogCount() == 1; }));
    EXPECT_TRUE(inside(focusedItem(), sheet)) << focused().toStdString();
    EXPECT_FALSE(spoken(focusedItem()).isEmpty()) << focused().toStdString();

    ASSERT_TRUE(tabTo(QStringLiteral("saveButton")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return dialogCount() == 0; }, 5000));
    EXPECT_TRUE(waitFor([&] { return focusedItem() == cell; })) << focused().toStdString();
}

// A router dialog opened from the profile screen with Return on its opener.
struct DialogCase
{
    const char *name;
    // Puts the keyboard on the opener, on the profile screen.
    void (*reachOpener)(Surfaces &);
    const char *firstControl;
    const char *title;
};

void PrintTo(const DialogCase &c, std::ostream *os)
{
    *os << c.name;
}

class SurfacesDialog : public Surfaces, public ::testing::WithParamInterface<DialogCase>
{};

// Opens with the keyboard on its first control, is a dialog named by its
// title, keeps Tab and Shift+Tab in, and Escape gives the keyboard back to
// the opener.
TEST_P(SurfacesDialog, OpensOnItsFirstControlKeepsTheKeyboardAndGivesItBack)
{
    const DialogCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(c.reachOpener(*this));
    QQuickItem *opener = focusedItem();
    ASSERT_TRUE(opener);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return dialogCount() == 1 && shown(QString::fromLatin1(c.firstControl)); }, 5000));
    QQuickItem *dialog = topDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(roleOf(dialog), QAccessible::Dialog);
    EXPECT_EQ(spoken(dialog), QString::fromUtf8(c.title));
    ASSERT_TRUE(waitFor([&] { return focused() == QLatin1String(c.firstControl); })) << focused().toStdString();
    EXPECT_FALSE(spoken(focusedItem()).trimmed().isEmpty());
    EXPECT_GE(expectKeptIn(dialog).size(), 2);

    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return dialogCount() == 0; }));
    EXPECT_TRUE(waitFor([&] { return focusedItem() == opener; })) << focused().toStdString();
}

void onProfile(Surfaces &t, const char *control)
{
    NavigationMgr::instance().goToPath(QStringLiteral("/config/notificationprofiles/profile-default"));
    ASSERT_TRUE(waitFor([&] { return t.shown(QStringLiteral("settingsCell_0")) != nullptr; }, 5000));
    ASSERT_TRUE(t.tabTo(QString::fromLatin1(control))) << t.focused().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    ProfileDialogs, SurfacesDialog,
    ::testing::Values(DialogCase{"Delay", [](Surfaces &t) { t.onMatrixCell("delayCell_0_1"); }, "delayBackButton",
                                 "Notification Delay"},
                      DialogCase{"AddRole", [](Surfaces &t) { onProfile(t, "addProfileRoleButton"); },
                                 "addProfileRoleTextField", "Add Role"},
                      DialogCase{"RemoveRole", [](Surfaces &t) { onProfile(t, "removeRoleButton"); },
                                 "alertDialogCancelButton", "Remove Role"},
                      DialogCase{"DeleteProfile", [](Surfaces &t) { onProfile(t, "deleteProfileButton"); },
                                 "alertDialogCancelButton", "Delete Profile"}),
    [](const auto &info) { return std::string(info.param.name); });

// A page pushed with Return on its opener.
struct PageCase
{
    const char *name;
    void (*reachOpener)(Surfaces &);
    const char *page;
    const char *firstControl;
    const char *title;
};

void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.name;
}

class SurfacesPage : public Surfaces, public ::testing::WithParamInterface<PageCase>
{};

// Opens with the keyboard on its first control (or its natural start), is
// named by its title, Tab goes round named controls and never into the page
// it covers, and Escape goes back with the keyboard on the opener.
TEST_P(SurfacesPage, OpensOnItsStartIsNamedAndEscapeGivesTheKeyboardBack)
{
    const PageCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(c.reachOpener(*this));
    QQuickItem *opener = focusedItem();
    ASSERT_TRUE(opener);
    const QString from = location();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return shown(QString::fromLatin1(c.page)) != nullptr; }, 5000));
    QQuickItem *page = shown(QString::fromLatin1(c.page));
    EXPECT_EQ(spoken(page), QString::fromUtf8(c.title));
    ASSERT_TRUE(waitFor([&] { return focused() == QLatin1String(c.firstControl); })) << focused().toStdString();
    EXPECT_TRUE(inside(focusedItem(), page));
    EXPECT_FALSE(spoken(focusedItem()).trimmed().isEmpty());
    QQuickItem *start = focusedItem();
    for (int i = 0; i < 30; ++i) {
        press(Qt::Key_Tab);
        EXPECT_FALSE(inside(focusedItem(), opener)) << "Tab " << i + 1 << " reached the covered page";
        EXPECT_FALSE(spoken(focusedItem()).trimmed().isEmpty())
            << "Tab " << i + 1 << " reached the nameless " << focused().toStdString();
    }
    start->forceActiveFocus(Qt::TabFocusReason);

    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return location() == from; })) << location().toStdString();
    EXPECT_TRUE(waitFor([&] { return focusedItem() == opener; })) << focused().toStdString();
}

void onHomeRow(Surfaces &t, const char *row)
{
    NavigationMgr::instance().goToPath(QStringLiteral("/home"));
    ASSERT_TRUE(waitFor([&] { return t.shown(QString::fromLatin1(row)) != nullptr; }, 5000));
    ASSERT_TRUE(t.tabTo(QString::fromLatin1(row))) << t.focused().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    PushedPages, SurfacesPage,
    ::testing::Values(PageCase{"Room", [](Surfaces &t) { onHomeRow(t, "locationRow_room-301"); }, "RoomDetailsView",
                               "backButton", "Room 301"},
                      PageCase{"Ward", [](Surfaces &t) { onHomeRow(t, "locationRow_unit-3w"); }, "UnitDetailsView",
                               "backButton", "Ward 3 West"},
                      PageCase{"NewAnnouncement",
                               [](Surfaces &t) {
                                   NavigationMgr::instance().goToPath(QStringLiteral("/home/unit/unit-3w"));
                                   ASSERT_TRUE(waitFor(
                                       [&] { return t.shown(QStringLiteral("createNewAnnouncementFAB")); }, 5000));
                                   ASSERT_TRUE(t.tabTo(QStringLiteral("createNewAnnouncementFAB")));
                               },
                               "CreatePublicAnnouncementView", "titleField", "New Announcement"}),
    [](const auto &info) { return std::string(info.param.name); });

// The item a popup's content sits in, which a screen reader is told of.
QQuickItem *popupItemOf(QQuickItem *item)
{
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        if (at->inherits("QQuickPopupItem"))
            return at;
    }
    return nullptr;
}

// A notification's details from its row, named by the notification's
// title; the update history's sheet from its line, a dialog named so; each
// left with Escape, the keyboard back on what opened it.
TEST_F(Surfaces, TheDetailsPageAndItsHistorySheetAreNamedAndGiveTheKeyboardBack)
{
    const auto sent = sandbox->sendDemoNotification({.title = QStringLiteral("Bed exit")});
    ASSERT_TRUE(sent);
    ASSERT_NO_FATAL_FAILURE(onNotificationRow(QStringLiteral("notificationRow_") + QString::fromStdString(sent->id)));
    QQuickItem *opener = focusedItem();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("notificationHistoryButton")) != nullptr; }, 5000));
    QQuickItem *page = shown(QStringLiteral("NotificationDetailsView"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(waitFor([&] { return spoken(page) == QStringLiteral("Bed exit"); })) << spoken(page).toStdString();
    ASSERT_TRUE(waitFor([&] { return inside(focusedItem(), page) && !spoken(focusedItem()).trimmed().isEmpty(); }))
        << focused().toStdString();

    ASSERT_TRUE(tabTo(QStringLiteral("notificationHistoryButton")));
    QQuickItem *line = focusedItem();
    press(Qt::Key_Return);
    // Once it has slid in, on its first control.
    ASSERT_TRUE(
        waitFor([&] { return popupItemOf(focusedItem()) && popupItemOf(focusedItem()) != focusedItem(); }, 5000))
        << focused().toStdString();
    QQuickItem *sheet = popupItemOf(focusedItem());
    EXPECT_EQ(focused(), QStringLiteral("historySummaryButton"));
    EXPECT_EQ(roleOf(sheet), QAccessible::Dialog);
    EXPECT_EQ(spoken(sheet), QStringLiteral("View History"));
    EXPECT_FALSE(spoken(focusedItem()).trimmed().isEmpty()) << focused().toStdString();
    expectKeptIn(sheet, 12);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return focusedItem() == line; })) << focused().toStdString();

    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/notifications"); })) << location().toStdString();
    EXPECT_TRUE(waitFor([&] { return focusedItem() == opener; })) << focused().toStdString();
}

// The shell's drawer (Ctrl+M) and the date picker of a room's patient: each
// a dialog named for what it holds, opened with the keyboard on a named
// control of its own, and closed by Escape with the keyboard back.
TEST_F(Surfaces, TheDrawerAndTheDatePickerAreNamedDialogs)
{
    struct Case
    {
        const char *path;
        const char *opener;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *title;
    };
    for (const Case &c :
         {Case{"/home", "locationRow_room-301", Qt::Key_M, Qt::ControlModifier, "Code Alert"},
          Case{"/home/room/room-302?roomName=Room%20302", "dateOfBirthField", Qt::Key_Return, {}, "Date of Birth"}}) {
        SCOPED_TRACE(c.title);
        NavigationMgr::instance().goToPath(QString::fromLatin1(c.path));
        ASSERT_TRUE(waitFor([&] { return shown(QString::fromLatin1(c.opener)) != nullptr; }, 5000));
        ASSERT_TRUE(tabTo(QString::fromLatin1(c.opener))) << focused().toStdString();
        QQuickItem *opener = focusedItem();
        press(c.key, c.modifiers);
        ASSERT_TRUE(waitFor([&] { return popupItemOf(focusedItem()) != nullptr; }, 5000)) << focused().toStdString();
        QQuickItem *popup = popupItemOf(focusedItem());
        EXPECT_EQ(roleOf(popup), QAccessible::Dialog);
        EXPECT_EQ(spoken(popup), QString::fromUtf8(c.title));
        EXPECT_FALSE(spoken(focusedItem()).trimmed().isEmpty()) << focused().toStdString();
        press(Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return focusedItem() == opener; })) << focused().toStdString();
    }
}

// The full-screen view over two alerts, pushed over the worklist: it opens
// on its way back, named, and an Accept leaves the keyboard on a named
// control of the alert left.
TEST_F(Surfaces, TheFullScreenViewOpensOnItsWayBackAndAnAcceptLeavesTheKeyboardOnAControl)
{
    const auto first = sandbox->sendDemoNotification({.title = QStringLiteral("Bed exit")});
    const auto second = sandbox->sendDemoNotification({.title = QStringLiteral("Call light")});
    ASSERT_TRUE(first && second);
    ASSERT_NO_FATAL_FAILURE(onNotificationRow(QStringLiteral("notificationRow_") + QString::fromStdString(second->id)));
    NavigationMgr::instance().goToPath(
        QStringLiteral("/fullscreen?notificationId=%1&unlockDevice=false").arg(QString::fromStdString(first->id)),
        true);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("acceptButton")) != nullptr; }, 5000));
    QQuickItem *view = shown(QStringLiteral("FullscreenNotificationView"));
    ASSERT_TRUE(view);
    EXPECT_EQ(spoken(view), QStringLiteral("Awaiting Response"));
    EXPECT_TRUE(waitFor([&] { return focused() == QLatin1String("fullscreenBack"); })) << focused().toStdString();

    ASSERT_TRUE(tabTo(QStringLiteral("acceptButton"))) << passed.join(' ').toStdString();
    QQuickItem *accept = focusedItem();
    press(Qt::Key_Return);
    EXPECT_TRUE(waitFor(
        [&] {
            QQuickItem *at = focusedItem();
            return at && at != accept && at->isVisible() && !spoken(at).trimmed().isEmpty() && inside(at, view);
        },
        8000))
        << focused().toStdString();
}

// Accepting the alert shown first, with more behind it: the next one takes its
// place at the same index, and the keyboard goes on in it, up to its Accept.
TEST_F(Surfaces, AnAcceptOfTheFirstOfSeveralAlertsLeavesTheKeyboardInTheNext)
{
    std::vector<std::string> ids;
    for (const char *title : {"Bed exit", "Call light", "Fall alarm"}) {
        const auto sent = sandbox->sendDemoNotification({.title = QString::fromLatin1(title)});
        ASSERT_TRUE(sent);
        ids.push_back(sent->id);
    }
    ASSERT_NO_FATAL_FAILURE(onNotificationRow(QStringLiteral("notificationRow_") + QString::fromStdString(ids[1])));
    NavigationMgr::instance().goToPath(
        QStringLiteral("/fullscreen?notificationId=%1&unlockDevice=false").arg(QString::fromStdString(ids[0])), true);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("acceptButton")) != nullptr; }, 5000));
    QQuickItem *view = shown(QStringLiteral("FullscreenNotificationView"));
    QQuickItem *carousel = shown(QStringLiteral("fullscreenCarousel"));
    ASSERT_TRUE(view && carousel);
    ASSERT_TRUE(waitFor([&] { return focused() == QLatin1String("fullscreenBack"); })) << focused().toStdString();
    for (int i = 0; i < 5 && carousel->property("currentIndex").toInt() > 0; ++i)
        press(Qt::Key_Left);
    ASSERT_TRUE(waitFor([&] { return carousel->property("currentIndex").toInt() == 0; }));
    ASSERT_TRUE(tabTo(QStringLiteral("acceptButton"))) << passed.join(' ').toStdString();
    QQuickItem *accept = focusedItem();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor(
        [&] {
            QQuickItem *at = focusedItem();
            return at && at != accept && at->isVisible() && !spoken(at).trimmed().isEmpty() && inside(at, view);
        },
        8000))
        << focused().toStdString();
    const QString after = focused();
    EXPECT_TRUE(tabTo(QStringLiteral("acceptButton")))
        << "from " << after.toStdString() << ": " << passed.mid(0, 6).join(' ').toStdString();
}

} // namespace
