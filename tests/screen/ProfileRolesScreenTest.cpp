#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/PageStack.h"
#include "app/routing/RouteEntry.h"
#include "screens/profiles/AddRoleDialogVM.h"
#include "screens/profiles/NotificationDelayConfigVM.h"
#include "screens/widgets/LoadingAlertDialogVM.h"
#include "support/ConfigurationAnswers.h"
#include "support/ScopedAppStrings.h"
#include "support/ScreenTester.h"
#include "support/ServerBackedApp.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::waitFor;

namespace {

// The roles panel of profile p1 and the delay dialog, against the fake back end.
class ProfileRolesScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        app.backend.on("GET", "/config/profiles/p1",
                       FakeAnswer::json(testsupport::profileSettingsAnswer("p1", {"Nurse", "Charge"})));
    }
    void TearDown() override { EXPECT_EQ(screen.errors(), QString()); }

    bool shown(const QString &name) const
    {
        QQuickItem *item = screen.findItem(name);
        return item && item->isVisible() && item->width() > 0;
    }
    QList<QObject *> dialogs() const { return NavigationMgr::instance().router().rootStack()->dialogObjects(); }
    template <typename VM>
    VM *dialogVM() const
    {
        return dialogs().isEmpty() ? nullptr
                                   : qobject_cast<VM *>(qobject_cast<RouteEntry *>(dialogs().back())->viewModel());
    }

    testsupport::ServerBackedApp app;
    testsupport::ScreenTester screen;
};

TEST_F(ProfileRolesScreen, ChipsShowTheRolesAndTheDialogsAddTrimmedNamesAndConfirmRemoval)
{
    ASSERT_TRUE(screen.load(QStringLiteral("screens/profiles/NotificationProfileAbstractRolesWidget.qml"),
                            {{QStringLiteral("profileId"), QStringLiteral("p1")}, {QStringLiteral("width"), 600},
                             {QStringLiteral("height"), 54}}))
        << screen.errors().toStdString();
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("roleChip_Nurse")) && shown(QStringLiteral("roleChip_Charge")); }));

    ASSERT_TRUE(screen.click(QStringLiteral("addProfileRoleButton")));
    auto *add = dialogVM<AddRoleDialogVM>();
    ASSERT_NE(add, nullptr);
    add->setText(QStringLiteral("  "));
    EXPECT_FALSE(add->canConfirm());
    app.backend.on("PUT", "/config/profiles/p1/roles/Night", FakeAnswer::statusOnly(200));
    add->setText(QStringLiteral(" Night "));
    add->confirm();
    ASSERT_TRUE(waitFor([&] { return dialogs().isEmpty(); }));
    EXPECT_EQ(app.backend.count("PUT", "/config/profiles/p1/roles/Night"), 1);
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("roleChip_Night")); }));

    QQuickItem *chip = screen.findItem(QStringLiteral("roleChip_Charge"));
    QQuickItem *remove = chip->findChild<QQuickItem *>(QStringLiteral("removeRoleButton"));
    ASSERT_NE(remove, nullptr);
    QMetaObject::invokeMethod(remove, "clicked");
    auto *confirm = dialogVM<LoadingAlertDialogVM>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->title(), QStringLiteral("Remove Role"));
    EXPECT_TRUE(confirm->contentProperties().value(QStringLiteral("richText")).toString().contains(
        QStringLiteral("<b>Charge</b>")));
    confirm->cancel();
    EXPECT_TRUE(dialogs().isEmpty());
}

// In a narrow window the chips outgrow their row: the last one is cut at the
// row's edge, and the row's bar shows there is more to scroll to.
TEST_F(ProfileRolesScreen, ARowOfChipsWiderThanItsRoomShowsItsScrollBar)
{
    app.backend.on("GET", "/config/profiles/p1",
                   FakeAnswer::json(testsupport::profileSettingsAnswer("p1", {"Charge Nurse", "Night Nurse", "Physician"})));
    ASSERT_TRUE(screen.load(QStringLiteral("screens/profiles/NotificationProfileAbstractRolesWidget.qml"),
                            {{QStringLiteral("profileId"), QStringLiteral("p1")}, {QStringLiteral("width"), 420},
                             {QStringLiteral("height"), 54}}))
        << screen.errors().toStdString();
    const auto setWidth = [&](int width) {
        screen.window()->resize(width, 54);
        qobject_cast<QQuickItem *>(screen.root())->setSize(QSizeF(width, 54));
    };
    setWidth(420);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("roleChip_Physician")); }));
    QQuickItem *bar = screen.findItem(QStringLiteral("abstractRoleScrollBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(waitFor([&] { return bar->isVisible() && bar->property("size").toReal() < 1; }));
    // ScrollBar.AlwaysOn
    EXPECT_EQ(bar->property("policy").toInt(), 2);

    // Wide enough for all three, it has nothing to show.
    setWidth(1000);
    EXPECT_TRUE(waitFor([&] { return bar->property("policy").toInt() != 2; }));
}

// A name of only dots would be a dot segment of the role's address, which
// names the profile or its roles instead.
TEST_F(ProfileRolesScreen, TheAddRoleDialogRefusesANameOfOnlyDotsAndSaysWhy)
{
    testsupport::ScopedAppStrings spanish(AppStrings::lookupAppStrings(QLocale(QLocale::Spanish)).value());
    QStringList added;
    auto vm = std::make_unique<AddRoleDialogVM>([&added](QString name) -> QCoro::Task<NetworkResponse<void>> {
        added << name;
        co_return NetworkResponse<void>(true, 200);
    });
    ASSERT_TRUE(screen.load(QStringLiteral("screens/profiles/AddRoleDialog.qml"),
                            {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm.get())}}))
        << screen.errors().toStdString();
    QObject *confirm = screen.find(QStringLiteral("alertDialogConfirmButton"));
    for (const char *name : {".", " .. ", "....."}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(screen.setText(QStringLiteral("addProfileRoleTextField"), QString::fromLatin1(name)));
        EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("addProfileRoleNameError")); }));
        EXPECT_EQ(screen.find(QStringLiteral("addProfileRoleNameError"))->property("text").toString(),
                  QStringLiteral("Un nombre de rol no puede ser solo puntos"));
        EXPECT_FALSE(confirm->property("enabled").toBool());
        QMetaObject::invokeMethod(screen.find(QStringLiteral("addProfileRoleTextField")), "accepted");
    }
    EXPECT_TRUE(added.isEmpty());
    ASSERT_TRUE(screen.setText(QStringLiteral("addProfileRoleTextField"), QStringLiteral("..a")));
    EXPECT_TRUE(waitFor([&] { return !shown(QStringLiteral("addProfileRoleNameError")); }));
    EXPECT_TRUE(confirm->property("enabled").toBool());
    ASSERT_TRUE(screen.click(QStringLiteral("alertDialogConfirmButton")));
    EXPECT_TRUE(waitFor([&] { return added == QStringList{QStringLiteral("..a")}; }));
    screen.unload();
    vm->dispose();
}

TEST_F(ProfileRolesScreen, TheDelayDialogShowsTheValueRowOnlyWhileEnabled)
{
    auto vm = std::make_unique<NotificationDelayConfigVM>(
        NotificationDelayConfigArgs{QStringLiteral("p1"), QStringLiteral("14"), 0, 120});
    ASSERT_TRUE(screen.load(QStringLiteral("screens/profiles/NotificationDelayConfigDialog.qml"),
                            {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm.get())}}))
        << screen.errors().toStdString();
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("delayValuePicker")); }));
    EXPECT_EQ(screen.find(QStringLiteral("delayUnitSelect"))->property("currentText").toString(), QStringLiteral("Minutes"));

    // Typed key by key: stands as typed, clamped once the field is left.
    auto *field = screen.findItem(QStringLiteral("delayValuePicker"))->findChild<QQuickItem *>(QStringLiteral("numberField"));
    ASSERT_TRUE(field);
    screen.typeKeys(field, QStringLiteral("120"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("120"));
    EXPECT_EQ(vm->delay.value().value, 120);
    screen.typeKeys(field, QStringLiteral("999"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("999"));
    QTest::keyClick(screen.window(), Qt::Key_Tab);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("180"));
    EXPECT_EQ(vm->delay.value().value, 180);

    ASSERT_TRUE(screen.click(QStringLiteral("delayEnabledSwitch")));
    EXPECT_FALSE(vm->isEnabled());
    EXPECT_TRUE(waitFor([&] { return !shown(QStringLiteral("delayValuePicker")); }));
    screen.unload();
    vm->dispose();
}

} // namespace
