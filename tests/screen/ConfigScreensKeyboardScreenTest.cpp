#include "SandboxServer.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/session/AuthenticationMgr.h"
#include "support/AllServicesAt.h"
#include "support/AppTestEnvironment.h"
#include "support/AwaitTask.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using testsupport::ScreenTester;
using testsupport::waitFor;

// The whole program's window, signed in at the sandbox with its demo data,
// on one configuration screen at a time, driven by the keyboard alone.
class ConfigScreenKeyboard : public ::testing::Test
{
public:
    QString location() const { return NavigationMgr::instance().router().location(); }
    QQuickItem *focusedItem() const { return screen.window()->activeFocusItem(); }
    QString focused() const { return focusedItem() ? focusedItem()->objectName() : QString(); }
    QQuickItem *shown(const char *name) const
    {
        QQuickItem *item = ScreenTester::findVisible(screen.window()->contentItem(), QString::fromLatin1(name));
        return item && item->width() > 0 ? item : nullptr;
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(screen.window(), key, modifiers);
    }
    // Keys typed into the focused field over what it holds.
    void type(const QString &text) { screen.typeKeys(focusedItem(), text); }
    // Tab until the control named so has the focus; false when a round ends without it.
    bool tabTo(const char *name)
    {
        for (int i = 0; i < 80; ++i) {
            if (focused() == QLatin1String(name))
                return true;
            press(Qt::Key_Tab);
        }
        return false;
    }
    QString spoken() const
    {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(focusedItem());
        return face ? face->text(QAccessible::Name) : QString();
    }

    std::unique_ptr<SandboxServer> sandbox;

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
        screen.window()->resize(1000, 700);
    }
    void TearDown() override { screen.unload(); }

    // One round of Tab from the focus where it is, as "name" for each stop,
    // or "holder/name" with the nearest named item above a stop that shares
    // its name with others (a setting's number field).
    QStringList tabRound()
    {
        QStringList stops;
        for (int i = 0; i < 80; ++i) {
            press(Qt::Key_Tab);
            QQuickItem *item = focusedItem();
            QString name = item ? item->objectName() : QString();
            for (QQuickItem *at = item ? item->parentItem() : nullptr; at; at = at->parentItem()) {
                if (!at->objectName().isEmpty() && at->objectName() != name) {
                    name = at->objectName() + QLatin1Char('/') + name;
                    break;
                }
            }
            if (!stops.isEmpty() && name == stops.first())
                break;
            stops << name;
            if (item && spokenName(item).trimmed().isEmpty())
                nameless << name;
        }
        return stops;
    }
    // What a screen reader says for a stop: its Accessible name, else a
    // button's text; a drop-down's shown entry does not say what it sets.
    static QString spokenName(QQuickItem *item)
    {
        for (QObject *child : item->children()) {
            if (child->inherits("QQuickAccessibleAttached") && !child->property("name").toString().isEmpty())
                return child->property("name").toString();
        }
        return item->inherits("QQuickAbstractButton") ? item->property("text").toString() : QString();
    }
    // The stops of the rounds so far that a screen reader would not name.
    QStringList nameless;

    testsupport::AppTestEnvironment env;
    ScreenTester screen;
};

struct WalkCase
{
    const char *name;
    const char *path;
    const char *shownFirst; // an item the screen shows once its data is in
    // Stops Tab must reach, in this order, from the screen's first one; a
    // stop matches a name or the end of "holder/name".
    QStringList stops;
    // Changes a setting and runs the main action with the keyboard, checking both.
    void (*act)(ConfigScreenKeyboard &);
};

void PrintTo(const WalkCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConfigScreenWalk : public ConfigScreenKeyboard, public ::testing::WithParamInterface<WalkCase>
{};

// The first index at or after `from` whose stop matches `wanted`, else -1.
qsizetype findStop(const QStringList &round, const QString &wanted, qsizetype from)
{
    for (qsizetype i = from; i < round.size(); ++i) {
        const QString &stop = round[i];
        if (stop == wanted || stop.endsWith(QLatin1Char('/') + wanted))
            return i;
    }
    return -1;
}

TEST_P(ConfigScreenWalk, TabReachesEveryControlInOrderAndTheKeyboardChangesASetting)
{
    const WalkCase &c = GetParam();
    NavigationMgr::instance().goToPath(QString::fromLatin1(c.path));
    ASSERT_TRUE(waitFor([&] { return shown(c.shownFirst) != nullptr; }, 5000)) << c.shownFirst;
    QTest::qWait(400); // the rest of the page's data

    QStringList round = tabRound();
    // From the screen's first stop, the rail's or shell's stops behind.
    const qsizetype first = findStop(round, c.stops.first(), 0);
    ASSERT_GE(first, 0) << round.join(' ').toStdString();
    round = round.mid(first) + round.mid(0, first);
    qsizetype at = 0;
    for (const QString &stop : c.stops) {
        const qsizetype found = findStop(round, stop, at);
        EXPECT_GE(found, 0) << stop.toStdString() << " after " << round.value(at - 1).toStdString() << " in "
                            << round.join(' ').toStdString();
        if (found >= 0)
            at = found + 1;
    }
    EXPECT_EQ(nameless, QStringList());
    c.act(*this);
}

// A settings screen: a number raised from the keyboard, then Apply.
void raiseAndApply(ConfigScreenKeyboard &t, const char *picker)
{
    QQuickItem *row = t.shown(picker);
    ASSERT_TRUE(row) << picker;
    auto *field = row->findChild<QQuickItem *>(QStringLiteral("numberField"));
    ASSERT_TRUE(field);
    const QString before = field->property("text").toString();
    EXPECT_FALSE(t.shown("applyButton")->isEnabled());
    // Into the field, then its increase button, pressed with Space.
    for (int i = 0; i < 80 && t.focusedItem() != field; ++i)
        t.press(Qt::Key_Tab);
    ASSERT_EQ(t.focusedItem(), field);
    t.press(Qt::Key_Tab);
    ASSERT_EQ(t.focused(), QStringLiteral("incrementButton"));
    // Every number's arrows are named by the number they change.
    EXPECT_EQ(t.spoken(), QStringLiteral("Increase ") + row->property("label").toString());
    t.press(Qt::Key_Space);
    EXPECT_TRUE(waitFor([&] { return field->property("text").toString() != before; }));
    ASSERT_TRUE(t.tabTo("applyButton"));
    t.press(Qt::Key_Return);
    // Applied: the server's copy is what the screen shows, nothing is left to apply.
    EXPECT_TRUE(waitFor([&] { return !t.shown("applyButton")->isEnabled(); }, 5000));
    EXPECT_NE(field->property("text").toString(), before);
}

// The alert settings of a category: a switch turned with Space, then Save,
// which closes the settings once the server has them.
void toggleAndSave(ConfigScreenKeyboard &t)
{
    ASSERT_TRUE(t.tabTo("vibrate"));
    QQuickItem *vibrate = t.focusedItem();
    const bool before = vibrate->property("checked").toBool();
    t.press(Qt::Key_Space);
    EXPECT_NE(vibrate->property("checked").toBool(), before);
    ASSERT_TRUE(t.tabTo("saveButton"));
    t.press(Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return t.shown("NotificationAlertSettingsView") == nullptr; }, 5000));
}

// The location list: Enter on a unit opens its settings.
void openALocation(ConfigScreenKeyboard &t)
{
    ASSERT_TRUE(t.tabTo("topologyItem_unit-3w"));
    t.press(Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] {
        return t.location().startsWith(QStringLiteral("/config/notificationsettings/location/unit-3w"));
    })) << t.location().toStdString();
}

// A location's profiles: a role mapped with the add button, then the
// button that adds a profile opens its search.
void mapARoleAndAddAProfile(ConfigScreenKeyboard &t)
{
    std::function<int(QQuickItem *)> choosersIn = [&](QQuickItem *item) {
        int n = item->isVisible() && item->objectName().startsWith(QStringLiteral("roleChooser_Nurse_")) ? 1 : 0;
        for (QQuickItem *child : item->childItems())
            n += choosersIn(child);
        return n;
    };
    auto nurseChoosers = [&] { return choosersIn(t.shown("LocationNotificationSettingsView")); };
    const int before = nurseChoosers();
    ASSERT_TRUE(t.tabTo("LocationNotificationSettingsKeys_addRoles_Nurse"));
    t.press(Qt::Key_Space);
    EXPECT_TRUE(waitFor([&] { return nurseChoosers() == before + 1; }, 5000)) << nurseChoosers();
    ASSERT_TRUE(t.tabTo("assignNewProfileFAB"));
    t.press(Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return t.shown("profileSearchTextField") != nullptr; }));
}

// A new custom category typed in and created.
void typeAndCreate(ConfigScreenKeyboard &t)
{
    ASSERT_TRUE(t.tabTo("categoryIdField"));
    t.type(QStringLiteral("bed-exit"));
    ASSERT_TRUE(t.tabTo("categoryNameField"));
    t.type(QStringLiteral("Bed exit"));
    ASSERT_TRUE(t.tabTo("categoryCreateButton"));
    t.press(Qt::Key_Return);
    EXPECT_TRUE(waitFor(
        [&] {
            for (const auto &category : t.sandbox->configurationData().customCategories())
                if (category.name == "Bed exit")
                    return true;
            return false;
        },
        5000));
}

// A sound renamed: Enter edits the name, Enter in the field saves it.
void renameTheSound(ConfigScreenKeyboard &t)
{
    ASSERT_TRUE(t.tabTo("editableTextEditButton"));
    t.press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return t.focused() == QStringLiteral("editableTextInput"); }))
        << t.focused().toStdString();
    t.type(QStringLiteral("Soft chime"));
    t.press(Qt::Key_Return);
    EXPECT_TRUE(waitFor(
        [&] {
            QQuickItem *text = t.shown("editableText");
            return text && text->property("text").toString() == QStringLiteral("Soft chime");
        },
        5000));
}

// The report: the chart's arrows walk its slices, each spoken with its
// count and shown whole; Enter on the refresh button loads it again.
void walkTheSlices(ConfigScreenKeyboard &t)
{
    ASSERT_TRUE(t.tabTo("reportPieChart"));
    const QVariantList slices = t.focusedItem()->property("slices").toList();
    ASSERT_GE(slices.size(), 2);
    auto spokenOf = [&](int i) {
        const QVariantMap slice = slices[i].toMap();
        return slice[QStringLiteral("name")].toString() + QStringLiteral(", ")
               + slice[QStringLiteral("count")].toString();
    };
    EXPECT_EQ(t.spoken(), spokenOf(0));
    EXPECT_EQ(t.focusedItem()->property("touchedIndex").toInt(), 0);
    // Every category's count is there to be read, not only the reached one's.
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(t.focusedItem());
    ASSERT_TRUE(chart);
    const QString description = chart->text(QAccessible::Description);
    for (const QVariant &slice : slices) {
        const QVariantMap s = slice.toMap();
        EXPECT_TRUE(description.contains(s[QStringLiteral("name")].toString() + QStringLiteral(": ")
                                         + s[QStringLiteral("count")].toString()))
            << description.toStdString();
    }
    t.press(Qt::Key_Right);
    EXPECT_EQ(t.spoken(), spokenOf(1));
    QQuickItem *label = t.shown("sliceLabel_1");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->property("text").toString().remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
              slices[1].toMap()[QStringLiteral("count")].toString());
    t.press(Qt::Key_End);
    EXPECT_EQ(t.spoken(), spokenOf(int(slices.size()) - 1));
    t.press(Qt::Key_Right);
    EXPECT_EQ(t.spoken(), spokenOf(int(slices.size()) - 1)) << "the last slice stays";
    t.press(Qt::Key_Home);
    EXPECT_EQ(t.spoken(), spokenOf(0));

    ASSERT_TRUE(t.tabTo("refreshReportButton"));
    t.press(Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return !t.shown("refreshReportButton")->isEnabled(); }));
    EXPECT_TRUE(waitFor([&] { return t.shown("refreshReportButton")->isEnabled() && t.shown("reportPieChart"); }));
}

// The configuration's profile screen: the time display chosen with Enter.
void chooseTheTimeDisplay(ConfigScreenKeyboard &t)
{
    const char *other = t.shown("relativeButton")->property("checked").toBool() ? "absoluteButton" : "relativeButton";
    ASSERT_TRUE(t.tabTo(other));
    t.press(Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return t.shown(other)->property("checked").toBool(); }));
}

const WalkCase walkCases[] = {
    {"userManagement",
     "/config/usermanagement",
     "maxUserSessionCountPicker",
     {"maxSessionDurationPicker/numberField", "maxUserSessionCountPicker/numberField"},
     [](ConfigScreenKeyboard &t) { raiseAndApply(t, "maxUserSessionCountPicker"); }},
    {"globalNotification",
     "/config/globalnotification",
     "maxRestartTimeForRecoveryPicker",
     {"notificationTtlPicker/numberField", "notDeliveredEscalationTimePeriodPicker/numberField",
      "maxRestartTimeForRecoveryPicker/numberField"},
     [](ConfigScreenKeyboard &t) { raiseAndApply(t, "notificationTtlPicker"); }},
    {"alertSettings",
     "/config/notificationprofiles/profile-default/categories/14",
     "vibrate",
     {"backButton", "behavior", "displaymode", "priority/numberField", "ringtoneSelect", "vibrate", "turnonscreen",
      "unlockdevice", "cancomplete"},
     toggleAndSave},
    {"locations",
     "/config/notificationsettings",
     "topologyItem_room-301",
     {"topologyItem_ent-1", "topologyItem_fac-1", "topologyItem_unit-icu", "roleChip_unit-icu_unit-icu-nurse",
      "topologyItem_unit-3w", "topologyItem_room-301"},
     openALocation},
    {"locationProfiles",
     "/config/notificationsettings/location/unit-3w?locationName=Ward",
     "defaultProfileCheckbox",
     {"backButton", "deleteProfileButton", "defaultProfileCheckbox", "roleChooser_Nurse_unit-3w-nurse",
      "LocationNotificationSettingsKeys_addRoles_Nurse", "assignNewProfileFAB"},
     mapARoleAndAddAProfile},
    {"newCustomCategory",
     "/config/customcategory",
     "categoryIdField",
     {"backButton", "categoryIdField", "categoryNameField", "parentCategoryDropdown", "categoryIconField",
      "categoryColorButton", "iconAnimationDropdown", "categoryCreateButton"},
     typeAndCreate},
    {"sound",
     "/config/sounds/2",
     "positionSlider",
     {"backButton", "deleteSoundButton", "editableTextEditButton", "changeSoundButton", "playButton", "positionSlider"},
     renameTheSound},
    {"reports", "/config/reports", "reportPieChart", {"refreshReportButton", "reportPieChart"}, walkTheSlices},
    {"profile",
     "/config/profile",
     "logoutButton",
     {"themeSelect", "relativeButton", "absoluteButton", "systemStatusButton", "switchAreaButton", "logoutButton"},
     chooseTheTimeDisplay},
};

INSTANTIATE_TEST_SUITE_P(Screens, ConfigScreenWalk, ::testing::ValuesIn(walkCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
