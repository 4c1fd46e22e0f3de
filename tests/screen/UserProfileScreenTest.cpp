/*
 * Clicks through the profile screen's QML and compares three things: the view model's state, what
 * the controls show, and the settings requests that reach the fake back end. SetUp does the whole
 * preparation, so a test starts with the view bound to its view model and the log-off button laid
 * out. View model and controls are checked right after a click, while requests arrive later over
 * HTTP and have to be waited for.
 */
#include "screens/userprofile/UserProfileVM.h"
#include "support/ScreenTester.h"
#include "support/ServerBackedApp.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <memory>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::waitFor;

namespace {

// The main application's profile screen with its view model, against the
// fake back end over HTTP.
class UserProfileScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        // Registered before the view model exists, so a settings change finds its answer ready.
        app.backend.on("PUT", "/user/settings", FakeAnswer::statusOnly(200));
        vm = std::make_unique<UserProfileVM>();
        ASSERT_TRUE(screen.load(QStringLiteral("screens/userprofile/UserProfileView.qml"),
                                {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm.get())}}))
            << screen.errors().toStdString();
        ASSERT_TRUE(waitFor([&] { return shown("logoutButton"); }));
    }
    void TearDown() override
    {
        EXPECT_EQ(screen.errors(), QString());
        vm->dispose();
    }

    bool shown(const char *objectName) const
    {
        QQuickItem *item = screen.findItem(QString::fromLatin1(objectName));
        return item && item->isVisible() && item->width() > 0;
    }
    bool checked(const char *objectName) const
    {
        return screen.find(QString::fromLatin1(objectName))->property("checked").toBool();
    }
    // Bodies in the order listed by the back end. Parsing runs with exceptions off: a malformed
    // body becomes a discarded value and fails the comparison instead of throwing.
    QList<nlohmann::json> settingsSent() const
    {
        QList<nlohmann::json> bodies;
        for (const auto &request : app.backend.requestsTo("PUT", "/user/settings"))
            bodies.append(nlohmann::json::parse(request.body.toStdString(), nullptr, false));
        return bodies;
    }

    testsupport::ServerBackedApp app;
    std::unique_ptr<UserProfileVM> vm;
    testsupport::ScreenTester screen;
};

TEST_F(UserProfileScreen, TheTimestampSegmentsSelectTheCurrentValueAndSwitchIt)
{
    // The later steps assume this starting value; the first click must be a real change.
    ASSERT_TRUE(vm->isRelativeTimeValue());
    EXPECT_TRUE(checked("relativeButton"));
    EXPECT_FALSE(checked("absoluteButton"));

    ASSERT_TRUE(screen.click(QStringLiteral("absoluteButton")));
    EXPECT_FALSE(vm->isRelativeTimeValue());
    EXPECT_FALSE(checked("relativeButton"));
    EXPECT_TRUE(checked("absoluteButton"));

    // The selected segment again changes nothing; then back to relative.
    ASSERT_TRUE(screen.click(QStringLiteral("absoluteButton")));
    EXPECT_TRUE(checked("absoluteButton"));
    ASSERT_TRUE(screen.click(QStringLiteral("relativeButton")));
    EXPECT_TRUE(vm->isRelativeTimeValue());
    EXPECT_TRUE(checked("relativeButton"));
    EXPECT_FALSE(checked("absoluteButton"));

    // Three clicks, two requests: had the repeated click on "absoluteButton" sent one, the list
    // would begin false, false instead of false, true.
    ASSERT_TRUE(waitFor([&] { return settingsSent().size() == 2; }));
    EXPECT_EQ(settingsSent(), (QList<nlohmann::json>{nlohmann::json::parse(R"({"isRelativeTime":false})"),
                                                     nlohmann::json::parse(R"({"isRelativeTime":true})")}));
}

TEST_F(UserProfileScreen, LogOffReplacesItsIconByTheLoadingIndicator)
{
    EXPECT_TRUE(shown("logoutIcon"));
    EXPECT_FALSE(shown("logoutProgress"));

    ASSERT_TRUE(screen.click(QStringLiteral("logoutButton")));
    // No wait here: the view model must report the log-off as running by the time the click
    // returns.
    EXPECT_TRUE(vm->isLoggingOff());
    EXPECT_FALSE(shown("logoutIcon"));
    EXPECT_TRUE(shown("logoutProgress"));
    EXPECT_EQ(screen.findItem(QStringLiteral("logoutProgress"))->width(), 24);
}

} // namespace
