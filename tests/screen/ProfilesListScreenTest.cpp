#include "screens/profiles/AllNotificationProfilesConfigVM.h"
#include "support/ConfigurationAnswers.h"
#include "support/ScreenTester.h"
#include "support/ServerBackedApp.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::waitFor;

namespace {

// The profiles list screen with its view model, against the fake back end.
class ProfilesListScreen : public ::testing::Test
{
protected:
    void load(const QStringList &ids)
    {
        ASSERT_TRUE(app.start());
        app.backend.on("GET", "/config/profiles", FakeAnswer::json(testsupport::profilesAnswer(ids)));
        vm = new AllNotificationProfilesConfigVM();
        ASSERT_TRUE(screen.load(QStringLiteral("screens/profiles/AllNotificationProfilesConfigView.qml"),
                                {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm)}}))
            << screen.errors().toStdString();
    }
    void TearDown() override
    {
        EXPECT_EQ(screen.errors(), QString());
        screen.unload();
        vm->dispose();
        delete vm;
    }
    bool shown(const QString &name) const
    {
        QQuickItem *item = screen.findItem(name);
        return item && item->isVisible() && item->width() > 0;
    }

    testsupport::ServerBackedApp app;
    AllNotificationProfilesConfigVM *vm = nullptr;
    testsupport::ScreenTester screen;
};

TEST_F(ProfilesListScreen, SelectionShowsTheExportActionAndTheAddButtonOffersItsOptions)
{
    load({"p1", "p2"});
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("profile_p1")) && shown(QStringLiteral("profile_p2")); }));
    EXPECT_FALSE(shown(QStringLiteral("exportProfilesButton")));
    vm->toggleSelect(QStringLiteral("p1"));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("exportProfilesButton")); }));
    // A tap while something is selected selects rather than opens.
    ASSERT_TRUE(screen.click(QStringLiteral("profile_p2")));
    EXPECT_EQ(vm->selectedCount(), 2);

    EXPECT_FALSE(shown(QStringLiteral("createNewNotificationProfileOption")));
    ASSERT_TRUE(screen.click(QStringLiteral("addNotificationProfileFAB")));
    EXPECT_TRUE(waitFor([&] {
        return shown(QStringLiteral("createNewNotificationProfileOption"))
               && shown(QStringLiteral("importNotificationProfilesOption"));
    }));
    ASSERT_TRUE(screen.click(QStringLiteral("addNotificationProfileFAB")));
    EXPECT_TRUE(waitFor([&] { return !shown(QStringLiteral("createNewNotificationProfileOption")); }));
}

TEST_F(ProfilesListScreen, AnEmptyListSaysSo)
{
    load({});
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("noProfilesText")); }));
}

} // namespace
