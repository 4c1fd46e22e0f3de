/*
 * Loads one settings page at a time with its own view model, edits the number fields and checks
 * the field text, the view model's value and the request that the fake back end received. An edit
 * passes from the field to the view model; apply sends it and reset goes back to the loaded value.
 * The answers to GET are registered before a page is loaded, since its starting values come from
 * them. A test that moves on to a second page calls unload first, because the fixture holds a
 * single view model and the page must go before it.
 */
#include "integration/ConfigScreensSession.h"
#include "screens/settings/NotificationSystemSettingsViewVM.h"
#include "screens/settings/UserManagementSettingsVM.h"
#include "screens/widgets/KeyboardActivation.h"
#include "support/ScreenTester.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using testsupport::FakeAnswer;
using testsupport::waitFor;

// The settings screens with their view models, against the fake back end and
// a real broker: typed values are clamped into each setting's range and the
// apply button sends them.
class SettingsScreens : public testsupport::ConfigScreensSession
{
protected:
    // Makes a VM and hands it to the page under the name "vm". An earlier page must have been
    // unloaded: assigning owned destroys the previous view model, which that page would still be
    // using.
    template <typename VM>
    void load(const char *qml)
    {
        auto made = std::make_unique<VM>();
        vm = made.get();
        // Ownership is stored before the page loads, so unload can still dispose of the view model
        // when the assertion below returns early.
        owned = std::move(made);
        ASSERT_TRUE(screen.load(QString::fromLatin1(qml), {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm)}}))
            << screen.errors().toStdString();
        // Waits for the button, not for particular values. A test that depends on the loaded
        // numbers being in place waits for a field's text as well.
        ASSERT_TRUE(waitFor([&] { return shown("applyButton"); }));
    }
    void TearDown() override
    {
        // Read while the page is still loaded. The page and view model then go before the
        // session's own TearDown.
        EXPECT_EQ(screen.errors(), QString());
        unload();
        ConfigScreensSession::TearDown();
    }
    // Can be called twice, as happens when a test unloads and TearDown follows: vm is null by
    // then, both casts give null and no dispose runs.
    void unload()
    {
        // The page goes first because its bindings use the view model.
        screen.unload();
        // vm is a plain QObject pointer, so dispose is reached by trying each concrete type. A
        // further view model type needs its own branch here, or it would be deleted without being
        // disposed.
        if (auto *s = qobject_cast<NotificationSystemSettingsViewVM *>(vm))
            s->dispose();
        if (auto *u = qobject_cast<UserManagementSettingsVM *>(vm))
            u->dispose();
        // Cleared before the object is freed, so that vm never dangles.
        vm = nullptr;
        owned.reset();
    }
    bool shown(const char *name) const
    {
        QQuickItem *item = screen.findItem(QString::fromLatin1(name));
        return item && item->isVisible() && item->width() > 0;
    }
    // Types into the number field of one setting's picker.
    void type(const char *picker, const QString &text)
    {
        QObject *row = screen.find(QString::fromLatin1(picker));
        ASSERT_TRUE(row) << picker;
        // Each picker has a field named "numberField", so the search runs inside the picker's own
        // row; a search of the whole page could find another setting's field.
        QObject *field = row->findChild<QObject *>(QStringLiteral("numberField"));
        ASSERT_TRUE(field) << picker;
        // Setting the property doesn't count as a user's edit, so the two signals that typing
        // would cause are raised by hand. The direct connection runs their handlers before type()
        // returns, which lets a test read the view model on the next line. No key events are sent,
        // so typeKeys is the one for checks on single keystrokes.
        field->setProperty("text", text);
        QMetaObject::invokeMethod(field, "textEdited", Qt::DirectConnection);
        QMetaObject::invokeMethod(field, "editingFinished", Qt::DirectConnection);
    }
    // Types into the real field key by key, as a hand does, then leaves it
    // with Tab.
    void typeKeys(const char *picker, const QString &keys)
    {
        QObject *row = screen.find(QString::fromLatin1(picker));
        ASSERT_TRUE(row) << picker;
        auto *field = row->findChild<QQuickItem *>(QStringLiteral("numberField"));
        ASSERT_TRUE(field) << picker;
        screen.typeKeys(field, keys);
    }
    QString fieldText(const char *picker) const
    {
        QObject *row = screen.find(QString::fromLatin1(picker));
        QObject *field = row ? row->findChild<QObject *>(QStringLiteral("numberField")) : nullptr;
        // The marker keeps a missing field apart from an empty one, in polls and in failure
        // messages.
        return field ? field->property("text").toString() : QStringLiteral("<none>");
    }
    // The named object must exist; load() has already waited for the apply button.
    bool enabled(const char *name) const { return screen.find(QString::fromLatin1(name))->property("enabled").toBool(); }

    // Points at the object that owned keeps alive, and is null when no page is loaded. Tests cast
    // it to the type they gave to load().
    QObject *vm = nullptr;
    std::unique_ptr<QObject> owned;
    // Declared last and so destroyed first, before the view model in owned.
    testsupport::ScreenTester screen;
};

TEST_F(SettingsScreens, TypedValuesAreClampedAndApplied)
{
    backend.on("GET", "/config/notificationsettings",
               FakeAnswer::json(R"({"notificationTtl":24,"notDeliveredEscalationTimePeriond":5,"maxRestartTimeForRecovery":10})"));
    backend.on("PATCH", "/config/notificationsettings", FakeAnswer::statusOnly(200));
    load<NotificationSystemSettingsViewVM>("screens/settings/NotificationSystemSettingsView.qml");
    auto *s = static_cast<NotificationSystemSettingsViewVM *>(vm);
    EXPECT_FALSE(enabled("applyButton"));
    EXPECT_FALSE(enabled("resetButton"));

    type("notDeliveredEscalationTimePeriodPicker", QStringLiteral("0"));
    // The lower bound is 3, so 0 becomes 3. That differs from the loaded 5, which is why both
    // buttons turn on.
    EXPECT_EQ(s->notDeliveredEscalationTimePeriod(), 3);
    EXPECT_TRUE(enabled("applyButton"));
    EXPECT_TRUE(enabled("resetButton"));
    ASSERT_TRUE(screen.click(QStringLiteral("applyButton")));
    // The request arrives some time after the click. Waiting for exactly one also makes the index
    // 0 below valid.
    ASSERT_TRUE(waitFor([&] { return backend.requestsTo("PATCH", "/config/notificationsettings").size() == 1; }));
    const auto sent = nlohmann::json::parse(backend.requestsTo("PATCH", "/config/notificationsettings")[0].body.toStdString());
    EXPECT_EQ(sent["notDeliveredEscalationTimePeriod"], 3);
    // Once the change has been accepted there is nothing left to apply, so the button turns off
    // again.
    EXPECT_TRUE(waitFor([&] { return !enabled("applyButton"); }));
}

// Typed key by key into the real fields: the text stands as typed (a
// partial "1" on the way to "15" is below a 3-60 range) and the cursor stays
// at its end; leaving the field clamps what is out of range.
TEST_F(SettingsScreens, NumbersTypedKeyByKeyStandAsTypedAndAreClampedWhenTheFieldIsLeft)
{
    backend.on("GET", "/config/notificationsettings",
               FakeAnswer::json(R"({"notificationTtl":24,"notDeliveredEscalationTimePeriond":5,"maxRestartTimeForRecovery":10})"));
    backend.on("GET", "/auth/settings", FakeAnswer::json(R"({"maxSessionDuration":12,"maxUserSessionCount":3})"));
    load<NotificationSystemSettingsViewVM>("screens/settings/NotificationSystemSettingsView.qml");
    auto *system = static_cast<NotificationSystemSettingsViewVM *>(vm);
    // Typing starts only after the loaded 24 is in the field; otherwise the answer could arrive in
    // the middle and overwrite the keys.
    ASSERT_TRUE(waitFor([&] { return fieldText("notificationTtlPicker") == QStringLiteral("24"); }));

    ASSERT_NO_FATAL_FAILURE(typeKeys("notificationTtlPicker", QStringLiteral("120")));
    EXPECT_EQ(fieldText("notificationTtlPicker"), QStringLiteral("120"));
    // The view model follows while the field still has the focus: no Tab or Return has been
    // pressed yet.
    EXPECT_EQ(system->notificationTtl(), 120);
    ASSERT_NO_FATAL_FAILURE(typeKeys("notDeliveredEscalationTimePeriodPicker", QStringLiteral("15")));
    EXPECT_EQ(fieldText("notDeliveredEscalationTimePeriodPicker"), QStringLiteral("15"));
    EXPECT_EQ(system->notDeliveredEscalationTimePeriod(), 15);
    // Out of range, then left: clamped to the top.
    ASSERT_NO_FATAL_FAILURE(typeKeys("notDeliveredEscalationTimePeriodPicker", QStringLiteral("99")));
    EXPECT_EQ(fieldText("notDeliveredEscalationTimePeriodPicker"), QStringLiteral("99"));
    QTest::keyClick(screen.window(), Qt::Key_Tab);
    EXPECT_EQ(fieldText("notDeliveredEscalationTimePeriodPicker"), QStringLiteral("60"));
    // The clamp must reach the view model too, not only the text on show.
    EXPECT_EQ(system->notDeliveredEscalationTimePeriod(), 60);
    // Enter commits as well; letters never enter.
    ASSERT_NO_FATAL_FAILURE(typeKeys("maxRestartTimeForRecoveryPicker", QStringLiteral("1x2")));
    // The x is dropped and the digits around it join up: 1, then 2, gives 12.
    EXPECT_EQ(fieldText("maxRestartTimeForRecoveryPicker"), QStringLiteral("12"));
    QTest::keyClick(screen.window(), Qt::Key_Return);
    EXPECT_EQ(system->maxRestartTimeForRecovery(), 12);
    // The first page and its view model must be gone before load() replaces them.
    unload();

    load<UserManagementSettingsVM>("screens/settings/UserManagementSettingsView.qml");
    auto *users = static_cast<UserManagementSettingsVM *>(vm);
    ASSERT_TRUE(waitFor([&] { return fieldText("maxSessionDurationPicker") == QStringLiteral("12"); }));
    ASSERT_NO_FATAL_FAILURE(typeKeys("maxSessionDurationPicker", QStringLiteral("100")));
    EXPECT_EQ(fieldText("maxSessionDurationPicker"), QStringLiteral("100"));
    EXPECT_EQ(users->maxSessionDuration(), 100);
    ASSERT_NO_FATAL_FAILURE(typeKeys("maxUserSessionCountPicker", QStringLiteral("0")));
    QTest::keyClick(screen.window(), Qt::Key_Tab);
    // Typing 0 and leaving the field gives 1, the lower bound, and not the 3 that was loaded.
    EXPECT_EQ(users->maxUserSessionCount(), 1) << "the least a session count can be";
}

// Each value's unit stands beside its field, not only in the explanation.
TEST_F(SettingsScreens, ValuesShowTheirUnitsBesideTheField)
{
    backend.on("GET", "/config/notificationsettings",
               FakeAnswer::json(R"({"notificationTtl":24,"notDeliveredEscalationTimePeriond":5,"maxRestartTimeForRecovery":10})"));
    backend.on("GET", "/auth/settings", FakeAnswer::json(R"({"maxSessionDuration":12,"maxUserSessionCount":3})"));
    const auto unitOf = [&](const char *picker) {
        QObject *row = screen.find(QString::fromLatin1(picker));
        auto *unit = row ? row->findChild<QQuickItem *>(QStringLiteral("numberUnit")) : nullptr;
        auto *field = row ? row->findChild<QQuickItem *>(QStringLiteral("numberField")) : nullptr;
        if (!unit || !unit->isVisible() || !field)
            return std::string("<none>");
        // Beside the field, on the same line, after it.
        EXPECT_GT(unit->mapToScene(QPointF(0, 0)).x(), field->mapToScene(QPointF(field->width(), 0)).x()) << picker;
        EXPECT_GT(unit->width(), 0) << picker;
        return unit->property("text").toString().toStdString();
    };
    load<NotificationSystemSettingsViewVM>("screens/settings/NotificationSystemSettingsView.qml");
    // Positions are settled by a rendered frame, so one is drawn before they are compared.
    ASSERT_TRUE(screen.renderFrame());
    EXPECT_EQ(unitOf("notificationTtlPicker"), "minutes");
    EXPECT_EQ(unitOf("notDeliveredEscalationTimePeriodPicker"), "seconds");
    EXPECT_EQ(unitOf("maxRestartTimeForRecoveryPicker"), "minutes");
    unload();
    load<UserManagementSettingsVM>("screens/settings/UserManagementSettingsView.qml");
    ASSERT_TRUE(screen.renderFrame());
    EXPECT_EQ(unitOf("maxSessionDurationPicker"), "hours");
    // A number of sessions is a bare count, so no unit may be visible beside it.
    EXPECT_EQ(unitOf("maxUserSessionCountPicker"), "<none>");
}

// Each setting's explanation is opened by a button named after the setting;
// Escape closes it, the page staying, and so does leaving the page: it would
// stay over the next one until its time ran out.
TEST_F(SettingsScreens, AnExplanationIsNamedByItsSettingAndClosesWithEscapeOrWithItsPage)
{
    backend.on("GET", "/config/notificationsettings",
               FakeAnswer::json(
                   R"({"notificationTtl":24,"notDeliveredEscalationTimePeriond":5,"maxRestartTimeForRecovery":10})"));
    load<NotificationSystemSettingsViewVM>("screens/settings/NotificationSystemSettingsView.qml");
    // The window's Escape, as the application's window has it.
    KeyboardActivation keys;
    // The Escape sent further down goes to this window, so the handler has to be attached before
    // any explanation is opened.
    keys.setWindow(screen.window());

    const QList<QQuickItem *> buttons =
        testsupport::ScreenTester::findAll(screen.window()->contentItem(), QStringLiteral("settingInfoButton"), true);
    // Stops the test unless there is one button for each title, as the loop indexes titles by
    // button. The order matters too: the first button has to be the Notification TTL one.
    ASSERT_EQ(buttons.size(), 3);
    const QStringList titles = {QStringLiteral("Notification TTL"), QStringLiteral("Undelivered Escalation Time"),
                                QStringLiteral("Recover Time Period")};
    for (int i = 0; i < buttons.size(); ++i) {
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(buttons[i]);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("More information: ") + titles[i]);
    }

    // Looked up as a QObject under its button, because each setting has its own and a popup in Qt
    // Quick is not an item.
    QObject *info = buttons.first()->findChild<QObject *>(QStringLiteral("settingInfo"));
    ASSERT_TRUE(info);
    const auto openInfo = [&] {
        QQuickItem *button = buttons.first();
        // mouseClick takes window coordinates, so the button's centre is mapped to the scene: a
        // button of 24 by 24 at (200, 100) is clicked at (212, 112).
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier,
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        return waitFor([&] { return info->property("opened").toBool(); });
    };
    ASSERT_TRUE(openInfo());
    QTest::keyClick(screen.window(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !info->property("visible").toBool(); }));
    // Escape must close the explanation alone and leave the page as it is.
    EXPECT_TRUE(shown("applyButton"));

    // Covered by the next page: closed at once.
    ASSERT_TRUE(openInfo());
    qobject_cast<QQuickItem *>(screen.root())->setVisible(false);
    // Read without a wait: hiding the page has to close the explanation within the same call,
    // whereas the Escape above is given time.
    EXPECT_FALSE(info->property("visible").toBool());
}

TEST_F(SettingsScreens, ASessionDurationAboveTheRangeIsTakenAsItsTop)
{
    backend.on("GET", "/auth/settings", FakeAnswer::json(R"({"maxSessionDuration":12,"maxUserSessionCount":3})"));
    load<UserManagementSettingsVM>("screens/settings/UserManagementSettingsView.qml");
    type("maxSessionDurationPicker", QStringLiteral("2000"));
    // 2000 is cut to the upper bound of 1000. Reset then returns to the loaded 12, not to the
    // value before clamping.
    EXPECT_EQ(static_cast<UserManagementSettingsVM *>(vm)->maxSessionDuration(), 1000);
    ASSERT_TRUE(screen.click(QStringLiteral("resetButton")));
    EXPECT_EQ(static_cast<UserManagementSettingsVM *>(vm)->maxSessionDuration(), 12);
}

// The last setting of each screen: typed into its picker, clamped, and sent
// under its own key beside the others unchanged.
TEST_F(SettingsScreens, TheRecoveryTimeAndTheSessionCountReachTheirOwnKeys)
{
    struct Case
    {
        const char *name;
        // A function rather than a type, since the view model is a template argument of load() and
        // differs between cases.
        std::function<void()> load;
        QByteArray path;
        QByteArray writeMethod;
        const char *picker;
        QString typed;
        // The whole body that is expected, including the settings left untouched.
        nlohmann::json sent;
    };
    // For the recovery time 75 is cut to 60, while 0 is inside the range and goes out as 0. For
    // the session count 9 is cut to 5.
    const std::vector<Case> cases = {
        {"recovery time", [this] { load<NotificationSystemSettingsViewVM>("screens/settings/NotificationSystemSettingsView.qml"); },
         "/config/notificationsettings", "PATCH", "maxRestartTimeForRecoveryPicker", QStringLiteral("75"),
         {{"notificationTtl", 24}, {"notDeliveredEscalationTimePeriod", 5}, {"maxRestartTimeForRecovery", 60}}},
        {"no recovery time", [this] { load<NotificationSystemSettingsViewVM>("screens/settings/NotificationSystemSettingsView.qml"); },
         "/config/notificationsettings", "PATCH", "maxRestartTimeForRecoveryPicker", QStringLiteral("0"),
         {{"notificationTtl", 24}, {"notDeliveredEscalationTimePeriod", 5}, {"maxRestartTimeForRecovery", 0}}},
        {"session count", [this] { load<UserManagementSettingsVM>("screens/settings/UserManagementSettingsView.qml"); },
         "/auth/settings", "PUT", "maxUserSessionCountPicker", QStringLiteral("9"),
         {{"maxSessionDuration", 12}, {"maxUserSessionCount", 5}}},
    };
    backend.on("GET", "/config/notificationsettings",
               FakeAnswer::json(R"({"notificationTtl":24,"notDeliveredEscalationTimePeriond":5,"maxRestartTimeForRecovery":10})"));
    backend.on("GET", "/auth/settings", FakeAnswer::json(R"({"maxSessionDuration":12,"maxUserSessionCount":3})"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend.on(c.writeMethod, c.path, FakeAnswer::statusOnly(200));
        // The first two cases share a method and path, and the back end keeps its list between
        // them. The count goes from 0 to 1 in the first and from 1 to 2 in the second, so only the
        // growth by one is checked.
        const int before = int(backend.requestsTo(c.writeMethod, c.path).size());
        c.load();
        type(c.picker, c.typed);
        ASSERT_TRUE(enabled("applyButton"));
        ASSERT_TRUE(screen.click(QStringLiteral("applyButton")));
        ASSERT_TRUE(waitFor([&] { return backend.requestsTo(c.writeMethod, c.path).size() == before + 1; }));
        // Takes the newest request. Comparing parsed JSON ignores the order of keys, but a
        // missing, extra or altered one fails.
        EXPECT_EQ(nlohmann::json::parse(backend.requestsTo(c.writeMethod, c.path).last().body.toStdString()), c.sent);
        // Leaves nothing loaded, so the next case starts again from the values in the GET answers.
        unload();
    }
}

} // namespace
