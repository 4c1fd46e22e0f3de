#include "integration/ConfigScreensSession.h"
#include "screens/settings/NotificationSystemSettingsViewVM.h"
#include "screens/settings/UserManagementSettingsVM.h"
#include "support/ScreenTester.h"

#include <QQuickItem>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

using testsupport::FakeAnswer;
using testsupport::waitFor;

// The settings screens with their view models, against the fake back end and
// a real broker: typed values are clamped into each setting's range and the
// apply button sends them.
class SettingsScreens : public testsupport::ConfigScreensSession
{
protected:
    template <typename VM>
    void load(const char *qml)
    {
        auto made = std::make_unique<VM>();
        vm = made.get();
        owned = std::move(made);
        ASSERT_TRUE(screen.load(QString::fromLatin1(qml), {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm)}}))
            << screen.errors().toStdString();
        ASSERT_TRUE(waitFor([&] { return shown("applyButton"); }));
    }
    void TearDown() override
    {
        EXPECT_EQ(screen.errors(), QString());
        screen.unload();
        if (auto *s = qobject_cast<NotificationSystemSettingsViewVM *>(vm))
            s->dispose();
        if (auto *u = qobject_cast<UserManagementSettingsVM *>(vm))
            u->dispose();
        ConfigScreensSession::TearDown();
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
        QObject *field = row->findChild<QObject *>(QStringLiteral("numberField"));
        ASSERT_TRUE(field) << picker;
        field->setProperty("text", text);
        QMetaObject::invokeMethod(field, "textEdited", Qt::DirectConnection);
    }
    bool enabled(const char *name) const { return screen.find(QString::fromLatin1(name))->property("enabled").toBool(); }

    QObject *vm = nullptr;
    std::unique_ptr<QObject> owned;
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
    EXPECT_EQ(s->notDeliveredEscalationTimePeriod(), 3);
    EXPECT_TRUE(enabled("applyButton"));
    EXPECT_TRUE(enabled("resetButton"));
    ASSERT_TRUE(screen.click(QStringLiteral("applyButton")));
    ASSERT_TRUE(waitFor([&] { return backend.requestsTo("PATCH", "/config/notificationsettings").size() == 1; }));
    const auto sent = nlohmann::json::parse(backend.requestsTo("PATCH", "/config/notificationsettings")[0].body.toStdString());
    EXPECT_EQ(sent["notDeliveredEscalationTimePeriod"], 3);
    EXPECT_TRUE(waitFor([&] { return !enabled("applyButton"); }));
}

TEST_F(SettingsScreens, ASessionDurationAboveTheRangeIsTakenAsItsTop)
{
    backend.on("GET", "/auth/settings", FakeAnswer::json(R"({"maxSessionDuration":12,"maxUserSessionCount":3})"));
    load<UserManagementSettingsVM>("screens/settings/UserManagementSettingsView.qml");
    type("maxSessionDurationPicker", QStringLiteral("2000"));
    EXPECT_EQ(static_cast<UserManagementSettingsVM *>(vm)->maxSessionDuration(), 1000);
    ASSERT_TRUE(screen.click(QStringLiteral("resetButton")));
    EXPECT_EQ(static_cast<UserManagementSettingsVM *>(vm)->maxSessionDuration(), 12);
}

} // namespace
