/*
 * Checks that the configuration lists can be used by keyboard alone, in the application window
 * against a fake back end. One parameterised test takes the profile, sound and custom category
 * lists through the same walk: Tab into the list, arrows between two rows, Enter to open. A
 * separate test covers selecting profiles. The helpers read the window's active focus item, so
 * each key press is judged by where the focus ends up.
 */
#include "app/routing/NavigationMgr.h"
#include "integration/ConfigScreensSession.h"
#include "support/ConfigurationAnswers.h"
#include "support/ScreenTester.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <functional>

namespace {

using testsupport::FakeAnswer;
using testsupport::ScreenTester;
using testsupport::waitFor;

struct ListCase
{
    const char *name;
    const char *path;     // the screen's route
    const char *list;     // the list's objectName
    const char *second;   // the second row's objectName
    const char *spoken;   // what a screen reader hears of it
    // A leading slash marks a location; anything else is taken as an objectName.
    const char *opened;   // the location Enter on it goes to, or an item it shows
};

void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.name;
}

// The whole program's window on a configuration screen with a list of two
// rows, signed in against the fake back end.
class ConfigListKeyboard : public testsupport::ConfigScreensWindow, public ::testing::WithParamInterface<ListCase>
{
protected:
    // Each list gets exactly two entries, so the second row is also the last one, which the test
    // needs to show that Down stops there.
    void serveBeforeStart() override
    {
        backend.on("GET", "/config/profiles", FakeAnswer::json(testsupport::profilesAnswer({"p1", "p2"})));
        // The same id, u1, is given here and as the updateId of the sound list, so the two answers
        // agree.
        backend.on("GET", "/sounds/lastUpdateId", FakeAnswer::text("u1"));
        backend.on("GET", "/sounds", FakeAnswer::json(R"({"updateId":"u1","sounds":[{"id":1,"name":"Default Alert",)"
                                                      R"("version":1,"isLocked":true},{"id":2,"name":"Rising Chime","version":1}]})"));
        backend.on("GET", "/categories/version", FakeAnswer::text("v1"));
        backend.on("GET", "/categories/custom",
                   FakeAnswer::json(R"([{"id":"c1","version":1,"name":"Fall risk","parentCategoryId":"0","iconId":1,)"
                                    R"("iconColor":"ffef6c00","animationType":1},)"
                                    R"({"id":"c2","version":1,"name":"Wander alarm","parentCategoryId":"0","iconId":1,)"
                                    R"("iconColor":"ff1e88e5","animationType":1}])"));
        backend.on("GET", "/categories",
                   FakeAnswer::json(R"({"value":{"id":"0","name":"All"},"children":{"14":{"value":{"id":"14"},"children":{}}}})"));
    }

    // Returns the visible item of that name, or null if there is none or it has no width yet, so
    // it serves both for polling and for reading properties.
    QQuickItem *shown(const char *name) const
    {
        QQuickItem *item = ScreenTester::findVisible(screen.window()->contentItem(), QString::fromLatin1(name));
        return item && item->width() > 0 ? item : nullptr;
    }
    QString focused() const
    {
        QQuickItem *item = screen.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    }
    // True when the focus is on a descendant of the named list. Focus on the list itself gives
    // false, since no row has been reached then.
    bool inList(const char *list) const
    {
        for (QQuickItem *at = screen.window()->activeFocusItem(); at; at = at->parentItem())
            if (at->objectName() == QLatin1String(list))
                return at != screen.window()->activeFocusItem();
        return false;
    }
    QString spoken() const
    {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(screen.window()->activeFocusItem());
        return face ? face->text(QAccessible::Name) : QString();
    }
    // The focused row's focus mark is shown.
    bool ringed() const
    {
        // The mark is recognised as a visible direct child with a border 2 wide. Children without
        // a border property give a null pointer and are passed over. Some item must have the focus
        // when this is called.
        for (QQuickItem *child : screen.window()->activeFocusItem()->childItems()) {
            QObject *border = child->property("border").value<QObject *>();
            if (child->isVisible() && border && border->property("width").toInt() == 2)
                return true;
        }
        return false;
    }
};

// From the screen's first control, Tab reaches the list on its first row,
// Down the second, each marked and named; Enter opens it as a tap does.
TEST_P(ConfigListKeyboard, TabReachesTheListTheArrowsItsRowsAndEnterOpensOne)
{
    const ListCase &c = GetParam();
    NavigationMgr::instance().goToPath(QString::fromLatin1(c.path));
    ASSERT_TRUE(waitFor([&] { return shown(c.second) != nullptr; }, 5000));
    QTest::qWait(350); // the rows' arrival
    // Tab is pressed until a row has the focus, with a limit of 30 so that an unreachable list
    // ends in a failed assertion.
    for (int i = 0; i < 30 && !inList(c.list); ++i)
        QTest::keyClick(screen.window(), Qt::Key_Tab);
    ASSERT_TRUE(inList(c.list)) << focused().toStdString();
    EXPECT_TRUE(ringed()) << focused().toStdString();
    QTest::keyClick(screen.window(), Qt::Key_Down);
    ASSERT_EQ(focused(), QLatin1String(c.second));
    EXPECT_TRUE(ringed());
    EXPECT_EQ(spoken(), QLatin1String(c.spoken));
    QTest::keyClick(screen.window(), Qt::Key_Down);
    EXPECT_EQ(focused(), QLatin1String(c.second)) << "the last row stays";
    // Up must leave the second row, and the Down after it returns there, so that Enter opens the
    // row the case describes.
    QTest::keyClick(screen.window(), Qt::Key_Up);
    EXPECT_NE(focused(), QLatin1String(c.second));
    QTest::keyClick(screen.window(), Qt::Key_Down);

    QTest::keyClick(screen.window(), Qt::Key_Return);
    const QString opened = QString::fromLatin1(c.opened);
    // A location is compared by its beginning, so anything following the expected path is
    // accepted.
    if (opened.startsWith(QLatin1Char('/')))
        EXPECT_TRUE(waitFor([&] { return location().startsWith(opened); })) << location().toStdString();
    else
        EXPECT_TRUE(waitFor([&] { return shown(c.opened) != nullptr; })) << c.opened;
}

// Two lists change the location to the row's own path; the category list stays beside its details
// and is checked by an item that appears there.
INSTANTIATE_TEST_SUITE_P(
    Screens, ConfigListKeyboard,
    ::testing::Values(
        ListCase{"profiles", "/config/notificationprofiles", "notificationProfilesList", "profile_p2", "Profile p2",
                 "/config/notificationprofiles/p2"},
        ListCase{"sounds", "/config/sounds", "soundList", "sound_2", "Rising Chime", "/config/sounds/2"},
        // A wide window shows the chosen category beside the list.
        ListCase{"customCategories", "/config/notificationcategories", "customCategoryList", "category_c2",
                 "Wander alarm", "parentCategoryDropdown"}),
    [](const auto &info) { return std::string(info.param.name); });

// Gives a test without parameters the same answers and helpers. GetParam() must not be called in
// it, since no case is set.
class ProfileListKeyboard : public ConfigListKeyboard
{
};

// The profiles' long press, which selects, is Ctrl+Space; a tap or Enter
// while some are selected selects too.
TEST_F(ProfileListKeyboard, CtrlSpaceSelectsAProfileAndEnterThenSelectsAnother)
{
    NavigationMgr::instance().goToPath(QStringLiteral("/config/notificationprofiles"));
    ASSERT_TRUE(waitFor([&] { return shown("profile_p2") != nullptr; }, 5000));
    QTest::qWait(350);
    for (int i = 0; i < 30 && !inList("notificationProfilesList"); ++i)
        QTest::keyClick(screen.window(), Qt::Key_Tab);
    // Tab enters the list on its first row, so the selection starts with p1.
    ASSERT_EQ(focused(), QStringLiteral("profile_p1"));
    QTest::keyClick(screen.window(), Qt::Key_Space, Qt::ControlModifier);
    // The export button appears once a profile is selected, which makes it the sign that selection
    // has begun.
    ASSERT_TRUE(waitFor([&] { return shown("exportProfilesButton") != nullptr; }));
    EXPECT_TRUE(shown("profile_p1")->property("selected").toBool());
    QTest::keyClick(screen.window(), Qt::Key_Down);
    // With p1 selected, Enter on p2 selects it as well; the unchanged location at the end proves
    // that the profile was not opened.
    QTest::keyClick(screen.window(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return shown("profile_p2")->property("selected").toBool(); }));
    EXPECT_EQ(location(), QStringLiteral("/config/notificationprofiles"));
}

} // namespace
