/*
 * Drives the real alert settings page with clicks and keys and checks what it shows, what it
 * stores in the view model and when it allows saving. SetUp registers the profile and category
 * answers, then creates the view model and hands it to the page, and waits until the save button
 * is visible. Tests act either through the page's controls or directly on the view model, and then
 * read the other side. Since bindings, scrolling and navigation may settle later, many checks poll
 * instead of reading once.
 */
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/PageStack.h"
#include "app/routing/RouteEntry.h"
#include "screens/profiles/NotificationAlertSettingsVM.h"
#include "screens/profiles/QuestionDialogVM.h"
#include "core/AppStrings.h"
#include "support/ConfigurationAnswers.h"
#include "support/QtPrinters.h"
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

const QByteArray categoryPath = "/config/profiles/p1/categories/14";

// The alert settings screen of nurse call in profile p1 with its view model,
// against the fake back end over HTTP.
class AlertSettingsScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        // Both answers must be registered before the view model is created, because the page is
        // filled from them. The category's values are the baseline against which a change is
        // judged.
        app.backend.on("GET", "/config/profiles/p1", FakeAnswer::json(testsupport::profileSettingsAnswer("p1")));
        app.backend.on("GET", categoryPath,
                       FakeAnswer::json(R"({"alertSettings":{"priority":2,"tone":null},"behavior":0,"escalateOthersOnAccept":false,"expiration":0,"canComplete":false,"reminderInterval":0})"));
        NavigationMgr::instance().goToPath(QStringLiteral("/setup"), true);
        vm = new NotificationAlertSettingsVM(QStringLiteral("p1"), QStringLiteral("14"));
        ASSERT_TRUE(screen.load(QStringLiteral("screens/profiles/NotificationAlertSettingsView.qml"),
                                {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm)}}))
            << screen.errors().toStdString();
        // Loading the QML does not mean that the settings have arrived; a visible save button is
        // taken as the sign that the page is ready.
        ASSERT_TRUE(waitFor([&] { return shown("saveButton"); }));
    }
    void TearDown() override
    {
        // QML warnings gathered during the test count as failures. They are read before the page
        // is unloaded, and the page goes before the view model because its bindings refer to that
        // object.
        EXPECT_EQ(screen.errors(), QString());
        screen.unload();
        vm->dispose();
        delete vm;
    }

    // An item must exist, be visible and have some width; one laid out with no width would not be
    // seen although it reports itself visible.
    bool shown(const char *name) const
    {
        QQuickItem *item = screen.findItem(QString::fromLatin1(name));
        return item && item->isVisible() && item->width() > 0;
    }
    QList<QObject *> dialogs() const { return NavigationMgr::instance().router().rootStack()->dialogObjects(); }

    testsupport::ServerBackedApp app;
    NotificationAlertSettingsVM *vm = nullptr;
    testsupport::ScreenTester screen;
};

TEST_F(AlertSettingsScreen, ShowsElevenRowsAndEnablesApplyForAChangeOnly)
{
    EXPECT_EQ(screen.find(QStringLiteral("alertSettingsTitle"))->property("text").toString(),
              QStringLiteral("Nurse Call Settings"));
    for (const char *row : {"behavior", "displaymode", "priority", "ringtone", "minvolume", "vibrate", "turnonscreen",
                            "unlockdevice", "cancomplete", "reminderinterval", "expiration"})
        EXPECT_TRUE(shown(row)) << row;
    EXPECT_FALSE(screen.find(QStringLiteral("saveButton"))->property("enabled").toBool());
    EXPECT_EQ(screen.find(QStringLiteral("behavior"))->property("displayText").toString(), QStringLiteral("Notify"));

    ASSERT_TRUE(screen.click(QStringLiteral("vibrate")));
    EXPECT_TRUE(waitFor([&] { return screen.find(QStringLiteral("saveButton"))->property("enabled").toBool(); }));
    // The second click restores the loaded value, and Apply turns off again. It therefore depends
    // on a difference from what was loaded, not on whether a control has been touched.
    ASSERT_TRUE(screen.click(QStringLiteral("vibrate")));
    EXPECT_TRUE(waitFor([&] { return !screen.find(QStringLiteral("saveButton"))->property("enabled").toBool(); }));
}

// Numbers typed key by key into the real fields stand as typed and are
// clamped when the field is left.
TEST_F(AlertSettingsScreen, NumbersTypedKeyByKeyStandAsTypedAndAreClampedWhenLeft)
{
    // The text field is a child of the row's picker and is looked up inside it, since the same
    // object name is used in more than one row.
    const auto field = [&](const char *row) {
        QObject *picker = screen.find(QString::fromLatin1(row));
        return picker ? picker->findChild<QQuickItem *>(QStringLiteral("numberField")) : nullptr;
    };
    // A fatal assertion inside a lambda leaves only the lambda. The callers wrap it in
    // ASSERT_NO_FATAL_FAILURE so that the test stops too.
    const auto typeInto = [&](const char *row, const char *keys) {
        QQuickItem *f = field(row);
        ASSERT_TRUE(f) << row;
        screen.typeKeys(f, QString::fromLatin1(keys));
    };
    const auto textOf = [&](const char *row) { return field(row)->property("text").toString(); };
    // The back end sent an expiration of 0, which the field shows as a word instead of a number.
    EXPECT_EQ(textOf("expiration"), QStringLiteral("Default"));
    ASSERT_NO_FATAL_FAILURE(typeInto("expiration", "120"));
    EXPECT_EQ(textOf("expiration"), QStringLiteral("120"));
    // Tab takes the focus away and so commits the number. 120 lies within the range and stays as
    // typed.
    QTest::keyClick(screen.window(), Qt::Key_Tab);
    EXPECT_EQ(textOf("expiration"), QStringLiteral("120"));
    EXPECT_TRUE(screen.find(QStringLiteral("saveButton"))->property("enabled").toBool());

    ASSERT_NO_FATAL_FAILURE(typeInto("minvolume", "150"));
    EXPECT_EQ(textOf("minvolume"), QStringLiteral("150"));
    // Return commits as well. The typed 150 was left alone until this point and now becomes 100,
    // the upper limit of the volume.
    QTest::keyClick(screen.window(), Qt::Key_Return);
    EXPECT_EQ(textOf("minvolume"), QStringLiteral("100"));
}

// Tab and Shift+Tab through the whole page: the list scrolls so that each
// control reached lies wholly in view, down to the last row and back up to
// the first.
TEST_F(AlertSettingsScreen, TheControlTheKeyboardReachesIsScrolledIntoView)
{
    QQuickItem *view = screen.findItem(QStringLiteral("alertSettingsScroll"));
    ASSERT_NE(view, nullptr);
    // Without clearly more content than fits, every control would be in view from the start and
    // the test would prove nothing.
    ASSERT_GT(view->property("contentHeight").toReal(), view->height() + 100) << "the rows are taller than the view";
    // The visible area is worked out once in scene coordinates, as the view itself stays in place.
    // The controls move with the scrolling, so their rectangles are mapped anew on each poll.
    const QRectF inView = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
    const auto name = [](QQuickItem *item) {
        return (item->parentItem()->objectName() + QLatin1Char('/') + item->objectName()).toStdString();
    };
    // The control reached, once it is in the list; null for any other.
    const auto step = [&](Qt::Key key) -> QQuickItem * {
        // Qt reports Shift+Tab as the key Backtab, and the Shift modifier is sent along with it as
        // a real keyboard would.
        QTest::keyClick(screen.window(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QQuickItem *item = screen.window()->activeFocusItem();
        if (!item || !view->isAncestorOf(item))
            return nullptr;
        // The scrolling may still be under way when the key event returns, so the control gets up
        // to a second to lie wholly inside the view.
        EXPECT_TRUE(waitFor(
            [&] { return inView.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))); }, 1000))
            << name(item) << " is out of view";
        return item;
    };
    QQuickItem *at = nullptr;
    // The limit of 40 steps ends the loop if the focus never reaches the last control. The
    // parent's name is part of the comparison because a button's own name does not tell which row
    // it belongs to.
    for (int i = 0; i < 40 && !(at && name(at) == "expiration/incrementButton"); ++i)
        at = step(Qt::Key_Tab);
    ASSERT_TRUE(at && name(at) == "expiration/incrementButton");
    // Reaching the last row must have moved the list; a position of 0 would mean that it never
    // scrolled.
    EXPECT_GT(view->property("contentY").toReal(), 0);
    for (int i = 0; i < 40 && !(at && at->objectName() == QLatin1String("behavior")); ++i)
        at = step(Qt::Key_Backtab);
    ASSERT_TRUE(at && at->objectName() == QLatin1String("behavior"));
}

// Spanish puts the category after the word, not before it.
TEST_F(AlertSettingsScreen, TheTitleInSpanishNamesTheSettingsFirst)
{
    // The Spanish texts apply until this object goes out of scope. It is declared first and so
    // destroyed last, after the page and the view model that use them.
    testsupport::ScopedAppStrings spanish(AppStrings::lookupAppStrings(QLocale(QLocale::Spanish)).value());
    NotificationAlertSettingsVM inSpanish(QStringLiteral("p1"), QStringLiteral("14"));
    testsupport::ScreenTester page;
    ASSERT_TRUE(page.load(QStringLiteral("screens/profiles/NotificationAlertSettingsView.qml"),
                          {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(&inSpanish)}}))
        << page.errors().toStdString();
    ASSERT_TRUE(waitFor([&] { return page.find(QStringLiteral("saveButton")) != nullptr; }));
    EXPECT_EQ(page.find(QStringLiteral("alertSettingsTitle"))->property("text").toString(),
              QStringLiteral("Configuración de Llamada de Enfermera"));
    // The same order as in TearDown: the page lets go of the view model before that is disposed
    // of.
    page.unload();
    inSpanish.dispose();
}

// Minutes beside the reminder's and the expiry's fields, but not beside the
// word that stands for none.
TEST_F(AlertSettingsScreen, TheIntervalsShowTheirUnitUnlessTheyAreNone)
{
    const auto unitOf = [&](const char *kind) {
        QObject *picker = screen.find(QString::fromLatin1(kind));
        auto *unit = picker ? picker->findChild<QQuickItem *>(QStringLiteral("numberUnit")) : nullptr;
        return unit && unit->isVisible() ? unit->property("text").toString() : QStringLiteral("<none>");
    };
    EXPECT_EQ(unitOf("reminderinterval"), QStringLiteral("<none>"));
    EXPECT_EQ(unitOf("expiration"), QStringLiteral("<none>"));
    // Both values were loaded as 0, which stands for none. 5 and 30 are real intervals, so the
    // unit appears beside them, while the priority has no unit at any time here.
    vm->setSettingValue(QStringLiteral("reminderinterval"), 5);
    vm->setSettingValue(QStringLiteral("expiration"), 30);
    EXPECT_TRUE(waitFor([&] { return unitOf("reminderinterval") == QStringLiteral("minutes"); }));
    EXPECT_EQ(unitOf("expiration"), QStringLiteral("minutes"));
    EXPECT_EQ(unitOf("priority"), QStringLiteral("<none>"));
}

TEST_F(AlertSettingsScreen, DisabledDimsEveryRowButTheBehaviourAndTheyStayUsable)
{
    EXPECT_FALSE(shown("dimLayer"));
    vm->setSettingValue(QStringLiteral("behavior"), QStringLiteral("Disabled"));
    EXPECT_TRUE(waitFor([&] { return shown("dimLayer"); }));
    // The click has to reach the switch while the dimming layer is visible, so the layer must not
    // swallow input. The view model's value shows that it arrived.
    ASSERT_TRUE(screen.click(QStringLiteral("vibrate")));
    EXPECT_TRUE(waitFor([&] { return vm->localSettings.value().data()->vibrate; }));
}

TEST_F(AlertSettingsScreen, BackWithUnsavedChangesAsksAndDiscardLeaves)
{
    // The loaded priority is 2, so 9 counts as an unsaved change and makes the back button ask
    // first.
    vm->setSettingValue(QStringLiteral("priority"), 9);
    ASSERT_TRUE(screen.click(QStringLiteral("backButton")));
    ASSERT_EQ(dialogs().size(), 1);
    auto *entry = qobject_cast<RouteEntry *>(dialogs().front());
    auto *question = qobject_cast<QuestionDialogVM *>(entry->viewModel());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title(), QStringLiteral("Unsaved Changes"));
    // The second choice discards. The dialog closes at once, whereas the navigation is waited for.
    question->chooseSecond();
    EXPECT_TRUE(dialogs().isEmpty());
    EXPECT_TRUE(waitFor([] { return NavigationMgr::instance().router().location() == QStringLiteral("/login"); }));
    // Leaving this way must not save: no PATCH for the category has reached the server.
    EXPECT_EQ(app.backend.count("PATCH", categoryPath), 0);
}

} // namespace
