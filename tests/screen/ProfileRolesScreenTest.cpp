/*
 * Loads the role chips, the add dialog and the delay dialog as real QML and drives them by object
 * name, view model and synthetic input. The fixture starts the fake back end, then a test loads
 * its QML into a ScreenTester. Requests are counted at the back end, and dialogs the chips open
 * are picked up from the router's root page stack. Two tests build the view model themselves and
 * pass it in as vm, so they unload the screen before disposing of it. Results that come later are
 * awaited with waitFor.
 */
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

#include <QAccessible>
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
        // A failed start is a fatal failure in SetUp, so gtest skips the test body and goes
        // straight to TearDown.
        ASSERT_TRUE(app.start());
        app.backend.on("GET", "/config/profiles/p1",
                       FakeAnswer::json(testsupport::profileSettingsAnswer("p1", {"Nurse", "Charge"})));
    }
    // Covers the fixture's own screen. Testers that a test creates locally report their errors
    // through their load assertions.
    void TearDown() override { EXPECT_EQ(screen.errors(), QString()); }

    // Visibility alone is not enough, since an item of zero width still counts as visible. A
    // missing item gives false, so this can be polled before the QML has created it.
    bool shown(const QString &name) const
    {
        QQuickItem *item = screen.findItem(name);
        return item && item->isVisible() && item->width() > 0;
    }
    // Asks the router anew on each call, so a polling test notices when a dialog closes.
    QList<QObject *> dialogs() const { return NavigationMgr::instance().router().rootStack()->dialogObjects(); }
    template <typename VM>
    VM *dialogVM() const
    {
        // The last entry is the topmost dialog. An empty stack and a view model of another type
        // both give nullptr, so one ASSERT_NE in the caller catches either.
        return dialogs().isEmpty() ? nullptr
                                   : qobject_cast<VM *>(qobject_cast<RouteEntry *>(dialogs().back())->viewModel());
    }

    // Declared before screen and so destroyed after it: the QML is gone before the app behind it.
    testsupport::ServerBackedApp app;
    testsupport::ScreenTester screen;
};

TEST_F(ProfileRolesScreen, ChipsShowTheRolesAndTheDialogsAddTrimmedNamesAndConfirmRemoval)
{
    ASSERT_TRUE(screen.load(QStringLiteral("screens/profiles/NotificationProfileAbstractRolesWidget.qml"),
                            {{QStringLiteral("profileId"), QStringLiteral("p1")}, {QStringLiteral("width"), 600},
                             {QStringLiteral("height"), 54}}))
        << screen.errors().toStdString();
    // The chips depend on the answer to the profile request, so they may come some time after the
    // load has succeeded.
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("roleChip_Nurse")) && shown(QStringLiteral("roleChip_Charge")); }));

    ASSERT_TRUE(screen.click(QStringLiteral("addProfileRoleButton")));
    // Read without waiting: the click must have put the dialog on the stack by the time it
    // returns.
    auto *add = dialogVM<AddRoleDialogVM>();
    ASSERT_NE(add, nullptr);
    // Two blanks trim to an empty name, which cannot be confirmed.
    add->setText(QStringLiteral("  "));
    EXPECT_FALSE(add->canConfirm());
    // Only the trimmed name gets an answer here: " Night " has to be sent as roles/Night, or the
    // count below stays 0.
    app.backend.on("PUT", "/config/profiles/p1/roles/Night", FakeAnswer::statusOnly(200));
    add->setText(QStringLiteral(" Night "));
    add->confirm();
    ASSERT_TRUE(waitFor([&] { return dialogs().isEmpty(); }));
    EXPECT_EQ(app.backend.count("PUT", "/config/profiles/p1/roles/Night"), 1);
    // The profile answer still lists just Nurse and Charge, so the new chip has to come from the
    // add itself.
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("roleChip_Night")); }));

    QQuickItem *chip = screen.findItem(QStringLiteral("roleChip_Charge"));
    // Looked up below the Charge chip, because the chips' remove buttons share one object name.
    QQuickItem *remove = chip->findChild<QQuickItem *>(QStringLiteral("removeRoleButton"));
    ASSERT_NE(remove, nullptr);
    QMetaObject::invokeMethod(remove, "clicked");
    auto *confirm = dialogVM<LoadingAlertDialogVM>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->title(), QStringLiteral("Remove Role"));
    EXPECT_TRUE(confirm->contentProperties().value(QStringLiteral("richText")).toString().contains(
        QStringLiteral("<b>Charge</b>")));
    // Cancelling must empty the stack at once, as the next line does not wait.
    confirm->cancel();
    EXPECT_TRUE(dialogs().isEmpty());
}

// One language with the texts expected in it. They are held as UTF-8, because the Spanish ones
// have letters outside ASCII, and are decoded with fromUtf8 when compared.
struct RemoveRoleCase
{
    QLocale::Language language;
    const char *button;
    const char *question;
};

// Each chip's remove button says which role it removes, and the question
// reaches a screen reader as plain text, the name's bold left out.
TEST_F(ProfileRolesScreen, TheRemoveButtonsNameTheirRoleAndTheQuestionIsReadWithoutMarkup)
{
    const RemoveRoleCase cases[] = {
        {QLocale::English, "Remove role Charge",
         "Are you sure you want to remove Charge from the profile? This will remove this role from all assigned "
         "categories."},
        {QLocale::Spanish, "Quitar rol Charge",
         "¿Estás seguro de que deseas eliminar Charge del perfil? Esto eliminará este rol de todas las categorías "
         "asignadas."},
    };
    for (const RemoveRoleCase &c : cases) {
        SCOPED_TRACE(QLocale::languageToString(c.language).toStdString());
        // Installed before the widget loads, so that its texts are built in this language. It
        // lives for one pass of the loop.
        testsupport::ScopedAppStrings strings(AppStrings::lookupAppStrings(QLocale(c.language)).value());
        // A new tester for each language. Declared after the strings, it is destroyed before them.
        testsupport::ScreenTester chips;
        ASSERT_TRUE(chips.load(QStringLiteral("screens/profiles/NotificationProfileAbstractRolesWidget.qml"),
                               {{QStringLiteral("profileId"), QStringLiteral("p1")},
                                {QStringLiteral("width"), 600},
                                {QStringLiteral("height"), 54}}))
            << chips.errors().toStdString();
        QQuickItem *chip = nullptr;
        ASSERT_TRUE(waitFor([&] {
            // Repeats the conditions of shown(), which searches the fixture's screen and not this
            // local one, and keeps the chip for the steps below.
            chip = chips.findItem(QStringLiteral("roleChip_Charge"));
            return chip && chip->isVisible() && chip->width() > 0;
        }));
        QQuickItem *remove = chip->findChild<QQuickItem *>(QStringLiteral("removeRoleButton"));
        ASSERT_NE(remove, nullptr);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(remove);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(c.button));
        // A frame is rendered before the click so that the layout is settled when the button's
        // centre is mapped to the window.
        ASSERT_TRUE(chips.renderFrame());
        // A real mouse press, unlike the emitted signal in the test above, so the button must also
        // be reachable at its drawn position.
        QTest::mouseClick(chips.window(), Qt::LeftButton, Qt::NoModifier,
                          remove->mapToScene(QPointF(remove->width() / 2, remove->height() / 2)).toPoint());
        auto *confirm = dialogVM<LoadingAlertDialogVM>();
        ASSERT_NE(confirm, nullptr);
        // The dialog's body as the dialog loads it.
        testsupport::ScreenTester body;
        ASSERT_TRUE(body.loadUrl(confirm->contentComponent(), confirm->contentProperties()))
            << body.errors().toStdString();
        QAccessibleInterface *question =
            QAccessible::queryAccessibleInterface(body.findItem(QStringLiteral("richTextContent")));
        ASSERT_TRUE(question);
        EXPECT_EQ(question->text(QAccessible::Name), QString::fromUtf8(c.question));
        // Leaves the stack empty for the next language, since dialogVM takes whatever dialog is on
        // top.
        confirm->cancel();
        EXPECT_TRUE(dialogs().isEmpty());
    }
}

// In a narrow window the chips outgrow their row: the last one is cut at the
// row's edge, and the row's bar shows there is more to scroll to.
TEST_F(ProfileRolesScreen, ARowOfChipsWiderThanItsRoomShowsItsScrollBar)
{
    // Takes the place of the fixture's two short roles: three longer names that do not fit into
    // 420.
    app.backend.on("GET", "/config/profiles/p1",
                   FakeAnswer::json(testsupport::profileSettingsAnswer("p1", {"Charge Nurse", "Night Nurse", "Physician"})));
    ASSERT_TRUE(screen.load(QStringLiteral("screens/profiles/NotificationProfileAbstractRolesWidget.qml"),
                            {{QStringLiteral("profileId"), QStringLiteral("p1")}, {QStringLiteral("width"), 420},
                             {QStringLiteral("height"), 54}}))
        << screen.errors().toStdString();
    // Resizes the window and the root item together, so that the row's room and the visible area
    // stay the same.
    const auto setWidth = [&](int width) {
        screen.window()->resize(width, 54);
        qobject_cast<QQuickItem *>(screen.root())->setSize(QSizeF(width, 54));
    };
    setWidth(420);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("roleChip_Physician")); }));
    QQuickItem *bar = screen.findItem(QStringLiteral("abstractRoleScrollBar"));
    ASSERT_NE(bar, nullptr);
    // The bar's size is the share of the content in view. Chips 560 wide in a room of 420 would
    // give 0.75, and 1 means that everything fits.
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
    // Must precede the load, because the error text is compared in Spanish below.
    testsupport::ScopedAppStrings spanish(AppStrings::lookupAppStrings(QLocale(QLocale::Spanish)).value());
    QStringList added;
    // Stands in for the request: it notes the name and reports success. The list is captured by
    // reference and declared first, so it outlives the view model.
    auto vm = std::make_unique<AddRoleDialogVM>([&added](QString name) -> QCoro::Task<NetworkResponse<void>> {
        added << name;
        co_return NetworkResponse<void>(true, 200);
    });
    ASSERT_TRUE(screen.load(QStringLiteral("screens/profiles/AddRoleDialog.qml"),
                            {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm.get())}}))
        << screen.errors().toStdString();
    QObject *confirm = screen.find(QStringLiteral("alertDialogConfirmButton"));
    // The middle name shows that blanks around the dots do not help, the last that the rule holds
    // for more than one or two dots.
    for (const char *name : {".", " .. ", "....."}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(screen.setText(QStringLiteral("addProfileRoleTextField"), QString::fromLatin1(name)));
        EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("addProfileRoleNameError")); }));
        EXPECT_EQ(screen.find(QStringLiteral("addProfileRoleNameError"))->property("text").toString(),
                  QStringLiteral("Un nombre de rol no puede ser solo puntos"));
        EXPECT_FALSE(confirm->property("enabled").toBool());
        // Emits what Enter in the field would, which bypasses the disabled button. The name must
        // be refused on this path too.
        QMetaObject::invokeMethod(screen.find(QStringLiteral("addProfileRoleTextField")), "accepted");
    }
    EXPECT_TRUE(added.isEmpty());
    // One other character makes the dots acceptable: the error goes and the button is enabled
    // again.
    ASSERT_TRUE(screen.setText(QStringLiteral("addProfileRoleTextField"), QStringLiteral("..a")));
    EXPECT_TRUE(waitFor([&] { return !shown(QStringLiteral("addProfileRoleNameError")); }));
    EXPECT_TRUE(confirm->property("enabled").toBool());
    ASSERT_TRUE(screen.click(QStringLiteral("alertDialogConfirmButton")));
    EXPECT_TRUE(waitFor([&] { return added == QStringList{QStringLiteral("..a")}; }));
    // The QML is bound to the view model the test owns, so it goes first.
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
    // The delay starts enabled, so the single click on the switch further down turns it off.
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("delayValuePicker")); }));
    EXPECT_EQ(screen.find(QStringLiteral("delayUnitSelect"))->property("currentText").toString(), QStringLiteral("Minutes"));

    // Typed key by key: stands as typed, clamped once the field is left.
    auto *field = screen.findItem(QStringLiteral("delayValuePicker"))->findChild<QQuickItem *>(QStringLiteral("numberField"));
    ASSERT_TRUE(field);
    screen.typeKeys(field, QStringLiteral("120"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("120"));
    EXPECT_EQ(vm->delay.value().value, 120);
    screen.typeKeys(field, QStringLiteral("999"));
    // 999 is above the limit of 180, yet stays in the field while it has the focus.
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("999"));
    // Tab takes the focus away, which triggers the clamp: 999 becomes 180 in the text and in the
    // view model alike.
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
