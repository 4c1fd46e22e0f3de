/*
 * Exercises the patient form of a room's details page, from clicks and key presses down to the
 * requests sent and the broker messages that come back. The fixture starts a world whose patients,
 * profiles, delays and failures a test sets to steer the answers. A test then builds a view model
 * for the room, opens the view on it, and waits for admitState to be 1 in an empty room or
 * dischargeState to be 1 in an occupied one. After that it compares the form, the tab's values and
 * the recorded request bodies. At the end the view is unloaded before the view model is disposed.
 */
#include "app/messages/SnackBarMessageHelper.h"
#include "core/LocalizationInitializer.h"
#include "repositories/MultipleLocationPatientAssignmentRepo.h"
#include "screens/roomdetails/RoomDetailsVM.h"
#include "screens/roomdetails/RoomPatientDetailsVM.h"
#include "support/HeldRepo.h"
#include "support/LocationWorld.h"
#include "support/QtPrinters.h"
#include "support/ScopedAppStrings.h"
#include "support/ScopedTimeZone.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QAccessible>
#include <QDate>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::LocationWorld;
using testsupport::waitFor;

const QString r1 = QStringLiteral("r1");

// The room's patient tab in a window, through what a user presses, against
// the fake back end and a real broker.
class RoomPatientScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The topology is chosen before the start, so that the world comes up with it.
        world.useSmallTopology();
        ASSERT_TRUE(world.start()) << world.errorText().toStdString();
    }

    // Gives null when the view does not load, so callers assert the result before using it. The
    // view model stays with the caller, who unloads the screen before disposing it.
    static std::unique_ptr<testsupport::ScreenTester> open(RoomDetailsVM *vm)
    {
        auto screen = std::make_unique<testsupport::ScreenTester>();
        if (!screen->load(QStringLiteral("screens/roomdetails/RoomDetailsView.qml"),
                          {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm)}}))
            return nullptr;
        // Tall enough for the whole form.
        screen->window()->resize(800, 1000);
        // The root item is sized along with the window, so the form's room does not depend on
        // whether the root follows the window's size.
        qobject_cast<QQuickItem *>(screen->root())->setSize(QSizeF(800, 1000));
        return screen;
    }

    // Every item of the window, popups included, that the test wants.
    static QList<QQuickItem *> itemsWhere(QQuickWindow *window, const std::function<bool(QQuickItem *)> &wanted)
    {
        QList<QQuickItem *> out;
        // Goes depth first, a parent before its children. It is a std::function because the lambda
        // has to call itself by name. Hidden items are visited too, so a caller that wants only
        // visible ones has to test for that in wanted.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (wanted(item))
                out.append(item);
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        QQuickItem *root = window->contentItem();
        // Climbs to the item that has no parent, so that the walk starts at the very top and meets
        // the popups' items as well as the page's.
        while (root->parentItem())
            root = root->parentItem();
        walk(root);
        return out;
    }
    // Clicks the middle of an item already found by pointer, which helps where a name is shared or
    // missing. The result true says only that the click was sent; whether the item took it is for
    // the caller to check.
    static bool clickOn(QQuickWindow *window, QQuickItem *item)
    {
        if (!item)
            return false;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        return true;
    }

    LocationWorld world;
};

// Text.PlainText, as the QML enumeration counts.
constexpr int plainText = 0;

TEST_F(RoomPatientScreen, ProfileNamesWithMarkupShowAsTextAndANewPatientHasNoneSelected)
{
    // Read as rich text, this would become a picture and the other name would lose its tags, so
    // both show whether the markup is taken literally.
    const QString image = QStringLiteral("<img src=\"logo.png\">");
    const QString bold = QStringLiteral("<b>Bold</b>");
    world.roomProfileIds = {QStringLiteral("prof-a"), QStringLiteral("prof-b")};
    world.profileNames = {{QStringLiteral("prof-a"), image}, {QStringLiteral("prof-b"), bold}};
    // The list fills after the form is shown.
    world.delays["POST /config/profiles/specific"] = {400};
    RoomDetailsVM room(r1, std::nullopt);
    RoomPatientDetailsVM &tab = *room.patientDetails();
    auto screen = open(&room);
    ASSERT_TRUE(screen);
    // The form and the delayed profiles arrive separately, so both are awaited.
    ASSERT_TRUE(waitFor([&] { return tab.admitState() == 1 && tab.profilesState().hasData(); }));
    QObject *combo = screen->find(QStringLiteral("notificationProfileField"));
    ASSERT_TRUE(combo);
    // The room has two profiles and the list one entry more than that. A count of 3 means the
    // combo box has taken in the late list.
    ASSERT_TRUE(waitFor([&] { return combo->property("count").toInt() == 3; }));
    // An index of -1 is the combo box's way of saying that nothing is chosen. If filling the list
    // moved it to the first entry, a new patient would be given a profile that nobody picked.
    EXPECT_EQ(combo->property("currentIndex").toInt(), -1);
    EXPECT_EQ(combo->property("displayText").toString(), QString());

    // Open the list and draw it.
    ASSERT_TRUE(screen->click(QStringLiteral("notificationProfileField")));
    QObject *popup = combo->property("popup").value<QObject *>();
    ASSERT_TRUE(waitFor([&] { return popup->property("opened").toBool(); }));
    ASSERT_TRUE(screen->renderFrame());
    // The text property returns the source string in rich text as well, so an item is found
    // whichever way it is drawn, and textFormat decides the test.
    const auto marked = [&](QQuickItem *item) {
        const QString text = item->property("text").toString();
        return item->inherits("QQuickText") && (text == image || text == bold);
    };
    const QList<QQuickItem *> shown = itemsWhere(screen->window(), marked);
    // One item for each name. Nothing is chosen yet, so the field itself shows neither name and
    // adds no third match.
    ASSERT_EQ(shown.size(), 2);
    for (QQuickItem *text : shown)
        EXPECT_EQ(text->property("textFormat").toInt(), plainText) << text->property("text").toString().toStdString();

    // Admitted without a choice: no profile.
    ASSERT_TRUE(screen->setText(QStringLiteral("lastNameField"), QStringLiteral("Moreno")));
    QMetaObject::invokeMethod(popup, "close");
    // The list must be gone before Admit is clicked, as an open popup could take that click.
    ASSERT_TRUE(waitFor([&] { return !popup->property("visible").toBool(); }));
    // Opening the list and closing it again is not a choice.
    EXPECT_EQ(combo->property("currentIndex").toInt(), -1);
    ASSERT_TRUE(screen->click(QStringLiteral("admitPatientButton")));
    ASSERT_TRUE(waitFor([&] { return world.count("POST", "/patient/create-and-assign") == 1; }));
    EXPECT_TRUE(world.bodies("POST", "/patient/create-and-assign")[0]["notificationProfileId"].is_null());

    // The bold entry chosen: its id is what the form holds. The admitted
    // patient's form is a fresh one.
    ASSERT_TRUE(waitFor([&] { return tab.dischargeState() == 1; }));
    // Both pointers are fetched again, since those taken from the form before the admission must
    // not be used on this one.
    combo = screen->find(QStringLiteral("notificationProfileField"));
    popup = combo->property("popup").value<QObject *>();
    ASSERT_TRUE(screen->click(QStringLiteral("notificationProfileField")));
    ASSERT_TRUE(waitFor([&] { return popup->property("opened").toBool(); }));
    // This item is going to be clicked, so unlike the earlier search this one insists on a visible
    // item.
    const QList<QQuickItem *> entries = itemsWhere(screen->window(), [&](QQuickItem *item) {
        return item->inherits("QQuickText") && item->property("text").toString() == bold && item->isVisible();
    });
    ASSERT_EQ(entries.size(), 1);
    ASSERT_TRUE(clickOn(screen->window(), entries[0]));
    ASSERT_TRUE(waitFor([&] { return tab.notificationProfileIdValue() == QVariant(QStringLiteral("prof-b")); }));
    // prof-b is the second id in roomProfileIds, hence index 1. The form holds the id, while the
    // field shows the name with its tags as plain characters.
    EXPECT_EQ(combo->property("currentIndex").toInt(), 1);
    EXPECT_EQ(combo->property("displayText").toString(), bold);
    EXPECT_EQ(screen->errors(), QString());
    screen->unload();
    room.dispose();
}

TEST_F(RoomPatientScreen, ADateOfBirthPickedInAnyTimeZoneIsMidnightUtcOfThatDay)
{
    // The zones lie on both sides of UTC. Midnight of 1 March 1985 in Madrid, one hour ahead, is
    // 23:00 on 28 February in UTC, and in New York, five hours behind, it is 05:00 on 1 March.
    // Converting local midnight would therefore give a wrong day or a wrong hour, and the body
    // expected below has neither.
    for (const char *zone : {"America/New_York", "America/Los_Angeles", "Europe/Madrid", "UTC", "Pacific/Auckland"}) {
        SCOPED_TRACE(zone);
        // Declared before the view model and the screen, so the zone holds for as long as they
        // live in this pass.
        testsupport::ScopedTimeZone tz(zone);
        // Each pass admits a patient to the same room. The list is emptied so that the next pass
        // again finds the room free and admitState reaches 1.
        world.patients.clear();
        RoomDetailsVM room(r1, std::nullopt);
        RoomPatientDetailsVM &tab = *room.patientDetails();
        auto screen = open(&room);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitFor([&] { return tab.admitState() == 1; }));

        ASSERT_TRUE(screen->click(QStringLiteral("dateOfBirthField")));
        QObject *picker = screen->find(QStringLiteral("patientDatePicker"));
        ASSERT_TRUE(picker);
        ASSERT_TRUE(waitFor([&] { return picker->property("opened").toBool(); }));
        // The 1st, where a day early is another month too.
        picker->setProperty("shownYear", 1985);
        // Months count from 0 in this property: 2 is March, as the parts {1985, 3, 1} below
        // confirm.
        picker->setProperty("shownMonth", 2);
        QQuickItem *first = nullptr;
        ASSERT_TRUE(waitFor([&] {
            // Exactly one fully opaque item of that name is accepted. None, or two, keeps the wait
            // going, so the click does not go to a day that is still fading or to one of two
            // candidates.
            const QList<QQuickItem *> days = itemsWhere(screen->window(), [](QQuickItem *item) {
                return item->objectName() == QStringLiteral("datePickerDay_1") && item->opacity() == 1.0;
            });
            first = days.size() == 1 ? days[0] : nullptr;
            return first != nullptr;
        }));
        ASSERT_TRUE(clickOn(screen->window(), first));
        ASSERT_TRUE(waitFor([&] { return !picker->property("visible").toBool(); }));
        EXPECT_EQ(tab.dateOfBirthParts(), (QVariantList{1985, 3, 1}));

        ASSERT_TRUE(screen->setText(QStringLiteral("lastNameField"), QStringLiteral("Moreno")));
        // The world lives through all the passes and its requests add up, so the count is compared
        // with the one before the click and the last body is read. In the third pass before is 2.
        const int before = world.count("POST", "/patient/create-and-assign");
        ASSERT_TRUE(screen->click(QStringLiteral("admitPatientButton")));
        ASSERT_TRUE(waitFor([&] { return world.count("POST", "/patient/create-and-assign") == before + 1; }));
        EXPECT_EQ(world.bodies("POST", "/patient/create-and-assign").last()["patientDetails"]["dateOfBirth"],
                  "1985-03-01T00:00:00.000Z");
        // The admission's answer is awaited before the view is taken down, so the pass does not
        // end with it still on its way.
        ASSERT_TRUE(waitFor([&] { return tab.dischargeState() == 1; }));
        EXPECT_EQ(screen->errors(), QString());
        screen->unload();
        room.dispose();
        world.patients.clear();
    }
}

// The keyboard alone: Tab reaches the date of birth, each of Space, Enter
// and Alt+Down opens the picker and Escape gives the focus back; in the
// picker the arrows and Page Up move over the days, and Enter picks one.
TEST_F(RoomPatientScreen, TheDateOfBirthIsPickedWithTheKeyboardAlone)
{
    world.patients.clear();
    RoomDetailsVM room(r1, std::nullopt);
    RoomPatientDetailsVM &tab = *room.patientDetails();
    auto screen = open(&room);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return tab.admitState() == 1; }));
    QObject *picker = screen->find(QStringLiteral("patientDatePicker"));
    ASSERT_TRUE(picker);
    // With no focused item the name is empty, so a lost focus shows as a failed comparison.
    const auto focusedName = [&] {
        QQuickItem *focused = screen->window()->activeFocusItem();
        return focused ? focused->objectName() : QString();
    };
    QQuickItem *lastName = screen->findItem(QStringLiteral("lastNameField"));
    ASSERT_TRUE(lastName);
    // The focus starts on the field just before the date of birth, so a single Tab has to reach
    // it.
    lastName->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(screen->window(), Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("dateOfBirthField"));

    const std::pair<Qt::Key, Qt::KeyboardModifiers> openers[] = {
        {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}};
    for (const auto &[key, modifiers] : openers) {
        SCOPED_TRACE(int(key));
        QTest::keyClick(screen->window(), key, modifiers);
        ASSERT_TRUE(waitFor([&] { return picker->property("opened").toBool(); }));
        // Opening must move the focus into the picker, onto a day, or the arrow keys would have
        // nothing to move from.
        EXPECT_TRUE(focusedName().startsWith(QStringLiteral("datePickerDay_"))) << focusedName().toStdString();
        QTest::keyClick(screen->window(), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !picker->property("visible").toBool(); }));
        EXPECT_EQ(focusedName(), QStringLiteral("dateOfBirthField"));
        // Escape picks nothing. The date stays empty, so each further opening also starts from
        // today, which the steps below count on.
        EXPECT_TRUE(tab.dateOfBirthParts().isEmpty());
    }

    // From today: a month back, a week back, a day on, and picked.
    QTest::keyClick(screen->window(), Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return picker->property("opened").toBool(); }));
    const QDate today = QDate::currentDate();
    QTest::keyClick(screen->window(), Qt::Key_PageUp);
    QTest::keyClick(screen->window(), Qt::Key_Up);
    QTest::keyClick(screen->window(), Qt::Key_Right);
    // Page Up takes off a month, Up seven days, and Right adds one, which makes -7 + 1 = -6 days.
    // From 20 May that leads to 20 April, 13 April and 14 April. addMonths goes to the last day of
    // a shorter month, as from 31 March to the end of February, and the picker has to agree with
    // it.
    const QDate expected = today.addMonths(-1).addDays(-6);
    ASSERT_TRUE(screen->renderFrame());
    const QList<QQuickItem *> rings = itemsWhere(screen->window(), [](QQuickItem *item) {
        return item->objectName() == QStringLiteral("datePickerKeyDay") && item->isVisible();
    });
    ASSERT_EQ(rings.size(), 1) << "the keyboard's day is marked";
    // The marker is a child of the day it marks, so the day's number is read from its parent.
    EXPECT_EQ(rings[0]->parentItem()->property("text").toString(), QString::number(expected.day()));
    QTest::keyClick(screen->window(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !picker->property("visible").toBool(); }));
    EXPECT_EQ(tab.dateOfBirthParts(), (QVariantList{expected.year(), expected.month(), expected.day()}));
    EXPECT_EQ(focusedName(), QStringLiteral("dateOfBirthField"));

    // Nothing past today: the keys stop there.
    QTest::keyClick(screen->window(), Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return picker->property("opened").toBool(); }));
    // The picker opens on the date just picked, roughly a month and six days back. The first Page
    // Down ends short of today and the second would pass it, so from there on the keys have to
    // hold at today.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(screen->window(), Qt::Key_PageDown);
    QTest::keyClick(screen->window(), Qt::Key_Down);
    // Key_Enter is the keypad's key; the main one, Key_Return, was used for the pick above. Both
    // must pick.
    QTest::keyClick(screen->window(), Qt::Key_Enter);
    ASSERT_TRUE(waitFor([&] { return !picker->property("visible").toBool(); }));
    EXPECT_EQ(tab.dateOfBirthParts(), (QVariantList{today.year(), today.month(), today.day()}))
        << "the days stop at today";
    EXPECT_EQ(screen->errors(), QString());
    screen->unload();
    room.dispose();
}

// One language with the names expected in it. The test reads spoken at 0, 1 and 2 in step with its
// key presses, so each case needs three entries.
struct SpokenDaysCase
{
    QLocale::Language language;
    QStringList spoken; // the 1st of March 1985, then after Right, then after Down
};

// As the arrows move over the days, the day reached is the focus a screen
// reader follows, and it is named by its whole date in the program's language.
TEST_F(RoomPatientScreen, TheDayTheArrowsReachIsSpokenAsItsFullDate)
{
    // Right adds a day and Down a week: Friday the 1st, Saturday the 2nd, Saturday the 9th.
    const SpokenDaysCase cases[] = {
        {QLocale::English,
         {QStringLiteral("Friday, March 1, 1985"), QStringLiteral("Saturday, March 2, 1985"),
          QStringLiteral("Saturday, March 9, 1985")}},
        {QLocale::Spanish,
         {QStringLiteral("viernes, 1 de marzo de 1985"), QStringLiteral("sábado, 2 de marzo de 1985"),
          QStringLiteral("sábado, 9 de marzo de 1985")}},
    };
    for (const SpokenDaysCase &c : cases) {
        SCOPED_TRACE(QLocale::languageToString(c.language).toStdString());
        // The strings are changed before the view model and the view are built, and the change
        // lasts until the end of the pass.
        testsupport::ScopedAppStrings strings(AppStrings::lookupAppStrings(QLocale(c.language)).value());
        world.patients.clear();
        RoomDetailsVM room(r1, std::nullopt);
        RoomPatientDetailsVM &tab = *room.patientDetails();
        auto screen = open(&room);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitFor([&] { return tab.admitState() == 1; }));
        // Set through the view model, so that the picker opens on a fixed day and not on today.
        tab.setDateOfBirth(1985, 3, 1);
        QObject *picker = screen->find(QStringLiteral("patientDatePicker"));
        ASSERT_TRUE(picker);
        screen->findItem(QStringLiteral("dateOfBirthField"))->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(screen->window(), Qt::Key_Space);
        ASSERT_TRUE(waitFor([&] { return picker->property("opened").toBool(); }));
        // What the window tells a screen reader has the focus.
        const auto spoken = [&] {
            // Follows the way a screen reader goes: the window's interface, its focused child,
            // then that child's name. If a step is missing the name is empty and the comparison
            // fails.
            QAccessibleInterface *window = QAccessible::queryAccessibleInterface(screen->window());
            QAccessibleInterface *focus = window ? window->focusChild() : nullptr;
            return focus ? focus->text(QAccessible::Name) : QString();
        };
        EXPECT_EQ(spoken(), c.spoken[0]);
        QTest::keyClick(screen->window(), Qt::Key_Right);
        EXPECT_EQ(spoken(), c.spoken[1]);
        QTest::keyClick(screen->window(), Qt::Key_Down);
        EXPECT_EQ(spoken(), c.spoken[2]);
        QTest::keyClick(screen->window(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !picker->property("visible").toBool(); }));
        // The day picked is the one last spoken, which ties the spoken name to the date that is
        // stored.
        EXPECT_EQ(tab.dateOfBirthParts(), (QVariantList{1985, 3, 9}));
        EXPECT_EQ(screen->errors(), QString());
        screen->unload();
        room.dispose();
    }
}

// Admit and Discharge follow each other in the same row, so a fast second click could undo the
// first. A timer-like object found as patientButtonsSettle tells when the row takes clicks again,
// and the test clicks both before and after that, in both directions.
TEST_F(RoomPatientScreen, TheSecondClickOfADoubleClickDoesNotLandOnTheButtonThatTookTheFirstOnesPlace)
{
    RoomDetailsVM room(r1, std::nullopt);
    RoomPatientDetailsVM &tab = *room.patientDetails();
    auto screen = open(&room);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return tab.admitState() == 1; }));
    ASSERT_TRUE(screen->setText(QStringLiteral("lastNameField"), QStringLiteral("Moreno")));
    // Counts DELETE requests whatever their path, as the test does not know the id given to the
    // patient it admits. Each comparison adds 1 or 0.
    const auto discharges = [&] {
        int n = 0;
        for (const auto &r : world.backend.requests())
            n += r.method == "DELETE";
        return n;
    };
    // Looks the item up at every call, so that the answer fits the form as it stands at that
    // moment.
    const auto button = [&](const char *name) { return screen->findItem(QString::fromLatin1(name)); };
    QObject *settle = screen->find(QStringLiteral("patientButtonsSettle"));
    ASSERT_TRUE(settle);

    // The first click admits; Discharge shows in the row before the second
    // click of the double click comes.
    ASSERT_TRUE(clickOn(screen->window(), button("admitPatientButton")));
    // Discharge must be visible and ready before the second click. Otherwise the click would be
    // ignored for another reason and the test would show nothing.
    ASSERT_TRUE(waitFor([&] { return button("dischargePatientButton")->isVisible() && tab.dischargeState() == 1; }));
    ASSERT_TRUE(screen->renderFrame());
    ASSERT_TRUE(clickOn(screen->window(), button("dischargePatientButton")));
    // The right outcome is that nothing happens, which cannot be awaited. The pause gives a
    // wrongly sent request time to show up in the count.
    QTest::qWait(150);
    EXPECT_EQ(discharges(), 0) << "the second click discharged the patient just admitted";
    EXPECT_EQ(world.count("POST", "/patient/create-and-assign"), 1);
    EXPECT_EQ(tab.dischargeState(), 1);

    // A click of its own, once the row has settled, counts.
    ASSERT_TRUE(waitFor([&] { return !settle->property("running").toBool(); }));
    // The same button in the same place now takes the click, so the earlier one was held back by
    // its timing alone.
    ASSERT_TRUE(clickOn(screen->window(), button("dischargePatientButton")));
    ASSERT_TRUE(waitFor([&] { return discharges() == 1 && tab.admitState() == 1; }));

    // The same the other way: Admit in Discharge's place takes no click at once.
    ASSERT_TRUE(screen->renderFrame());
    ASSERT_TRUE(clickOn(screen->window(), button("admitPatientButton")));
    QTest::qWait(150);
    // On a form without a last name, a click that Admit took would show up as this error and not
    // as a request. That is why the error is looked at besides the count; an item that does not
    // exist counts as not shown.
    EXPECT_FALSE(button("lastNameError") && button("lastNameError")->isVisible()) << "the form was checked";
    EXPECT_EQ(world.count("POST", "/patient/create-and-assign"), 1);
    EXPECT_EQ(screen->errors(), QString());
    screen->unload();
    room.dispose();
    world.patients.clear();
}

TEST_F(RoomPatientScreen, AFailedLoadOfAnotherLocationShowsBesideTheFormBeingTyped)
{
    RoomDetailsVM room(r1, std::nullopt);
    RoomPatientDetailsVM &tab = *room.patientDetails();
    auto screen = open(&room);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return tab.admitState() == 1; }));
    ASSERT_TRUE(screen->setText(QStringLiteral("lastNameField"), QStringLiteral("Moreno")));
    // Set once the room itself has loaded, so the failure meets the next load of patients and not
    // the one that filled this form.
    world.failures["POST /patient/bylocation"] = {503};
    // The view stays on the first room. This view model is built for the load of r2 that it
    // causes.
    RoomDetailsVM other(QStringLiteral("r2"), std::nullopt);
    QQuickItem *error = screen->findItem(QStringLiteral("patientLoadError"));
    ASSERT_TRUE(error);
    ASSERT_TRUE(waitFor([&] { return error->isVisible(); }));
    // The error is shown beside the form and not in its place: Admit remains, and so does the name
    // already typed.
    EXPECT_TRUE(screen->findItem(QStringLiteral("admitPatientButton"))->isVisible());
    EXPECT_EQ(screen->find(QStringLiteral("lastNameField"))->property("text").toString(), QStringLiteral("Moreno"));
    EXPECT_EQ(screen->errors(), QString());
    screen->unload();
    other.dispose();
    room.dispose();
}

TEST_F(RoomPatientScreen, TheRoomsOwnFailedLoadStaysBesideTheFormWhileOtherLocationsLoadUntilItsRetry)
{
    world.patients = {LocationWorld::patient(QStringLiteral("p7"), r1, QStringLiteral("Jane"), QStringLiteral("Doe"))};
    RoomDetailsVM room(r1, std::nullopt);
    RoomPatientDetailsVM &tab = *room.patientDetails();
    auto screen = open(&room);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return tab.dischargeState() == 1; }));

    // The room's own reload fails while its form is shown.
    world.failures["POST /patient/bylocation"] = {503};
    // The message makes the room load its patient again, and that request meets the failure. The
    // list holds a single 503, which this request uses up, so the retry below can succeed without
    // the list being cleared.
    ASSERT_TRUE(world.publishPatientChange(r1, QStringLiteral("p7"), 2));
    QQuickItem *error = screen->findItem(QStringLiteral("patientLoadError"));
    ASSERT_TRUE(error);
    ASSERT_TRUE(waitFor([&] { return error->isVisible(); }));

    // Another location loads: the room's error stays.
    RoomDetailsVM other(QStringLiteral("r2"), std::nullopt);
    // Held so that the test can ask whether r2 has been answered. Without that wait, the check
    // that the error is still there could pass before the other load had finished.
    testsupport::HeldRepo<MultipleLocationPatientAssignmentRepo> assignments(
        MultipleLocationPatientAssignmentRepo::acquire());
    ASSERT_TRUE(waitFor([&] { return assignments->hasAnswered(QStringLiteral("r2")); }));
    EXPECT_TRUE(error->isVisible());
    // The failed reload has not emptied the form either.
    EXPECT_EQ(screen->find(QStringLiteral("lastNameField"))->property("text").toString(), QStringLiteral("Doe"));

    // Its retry loads the room again.
    const QList<QQuickItem *> retry = itemsWhere(screen->window(), [&](QQuickItem *item) {
        // Retry buttons share this name, so the one wanted is visible and has the error item among
        // its ancestors. The climb ends at the item without a parent.
        if (item->objectName() != QStringLiteral("noDataRetryButton") || !item->isVisible())
            return false;
        for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up == error)
                return true;
        }
        return false;
    });
    ASSERT_EQ(retry.size(), 1);
    ASSERT_TRUE(clickOn(screen->window(), retry.front()));
    // Only the room's own successful load takes the error away, as the load of r2 did not.
    ASSERT_TRUE(waitFor([&] { return !error->isVisible(); }));
    EXPECT_EQ(screen->find(QStringLiteral("lastNameField"))->property("text").toString(), QStringLiteral("Doe"));
    EXPECT_TRUE(screen->findItem(QStringLiteral("dischargePatientButton"))->isVisible());
    EXPECT_EQ(screen->errors(), QString());
    screen->unload();
    other.dispose();
    room.dispose();
}

TEST_F(RoomPatientScreen, AChangeMadeElsewhereFillsTheFieldsNotEditedAndEditedOnesKeepTheNursesValue)
{
    QStringList messages;
    // Listening starts before the view model is built, so no message goes unseen. It is declared
    // after messages and so is destroyed before the list it appends to.
    auto listening = SnackBarMessageHelper::instance().onSnackbar().listen(
        [&](const SnackbarMessage &m) { messages.append(m.message); });
    world.patients = {LocationWorld::patient(QStringLiteral("p7"), r1, QStringLiteral("Jane"), QStringLiteral("Doe"))};
    RoomDetailsVM room(r1, std::nullopt);
    RoomPatientDetailsVM &tab = *room.patientDetails();
    auto screen = open(&room);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return tab.dischargeState() == 1; }));
    const auto textOf = [&](const char *name) {
        return screen->find(QString::fromLatin1(name))->property("text").toString();
    };

    // This nurse edits the MRN while another device changes the last name:
    // the form shows both, and Update does not write the old name back.
    ASSERT_TRUE(screen->setText(QStringLiteral("mrnField"), QStringLiteral("M-1")));
    // updateState is 1 once there is an edit to send, and it is awaited as 2 after the update has
    // gone through.
    ASSERT_EQ(tab.updateState(), 1);
    // The patient is changed in the world first and announced afterwards, because the load that
    // the message sets off reads this value.
    world.patients[0].patientDetails.lastName = "Roe";
    ASSERT_TRUE(world.publishPatientChange(r1, QStringLiteral("p7"), 2));
    // storedDetails follows the server and not the typing, so it tells when the other device's
    // change has arrived and the fields can be compared.
    ASSERT_TRUE(waitFor([&] { return tab.storedDetails().lastName == QStringLiteral("Roe"); }));
    EXPECT_EQ(textOf("lastNameField"), QStringLiteral("Roe"));
    EXPECT_EQ(textOf("mrnField"), QStringLiteral("M-1"));
    EXPECT_EQ(textOf("firstNameField"), QStringLiteral("Jane"));
    // The MRN is still unsaved after the reload, so Update must still be on offer.
    ASSERT_TRUE(waitFor([&] { return tab.updateState() == 1; }));
    ASSERT_TRUE(screen->click(QStringLiteral("updatePatientButton")));
    ASSERT_TRUE(waitFor([&] { return world.count("PUT", "/patient/p7") == 1; }));
    // The request carries the unedited fields too. Had the form kept Doe, this update would have
    // undone the other device's change.
    const auto sent = world.bodies("PUT", "/patient/p7")[0]["patientDetails"];
    EXPECT_EQ(sent["lastName"], "Roe");
    EXPECT_EQ(sent["mrn"], "M-1");
    EXPECT_EQ(sent["firstName"], "Jane");
    ASSERT_TRUE(waitFor([&] { return tab.updateState() == 2; }));

    // Both change the first name: the nurse's value stays, she is told, and
    // the other change still fills its field.
    ASSERT_TRUE(screen->setText(QStringLiteral("firstNameField"), QStringLiteral("Janet")));
    // One change covers both cases: a first name that clashes with the edit to Janet, and a number
    // in a field that was not edited here.
    world.patients[0].patientDetails.firstName = "Janine";
    world.patients[0].patientDetails.ssn = "123-45-6789";
    ASSERT_TRUE(world.publishPatientChange(r1, QStringLiteral("p7"), 2));
    // The field without a clash serves as the sign that the change has arrived, since the first
    // name on the form is meant not to move.
    ASSERT_TRUE(waitFor([&] { return tab.storedDetails().ssn == QStringLiteral("123-45-6789"); }));
    EXPECT_EQ(textOf("firstNameField"), QStringLiteral("Janet"));
    EXPECT_EQ(textOf("ssnField"), QStringLiteral("123-45-6789"));
    EXPECT_EQ(textOf("lastNameField"), QStringLiteral("Roe"));
    EXPECT_EQ(tab.updateState(), 1);
    const QString told = LocalizationInitializer::instance().appStrings().patientEditsKeptOverChange();
    ASSERT_TRUE(waitFor([&] { return messages.contains(told); }));
    // Once over the whole test. The earlier change of the last name clashed with no edited field,
    // so it must not have added a message.
    EXPECT_EQ(messages.count(told), 1) << "told when only other fields changed";
    EXPECT_EQ(screen->errors(), QString());
    screen->unload();
    room.dispose();
}

TEST_F(RoomPatientScreen, ALateDischargeAnswerLeavesThePatientAdmittedMeanwhileInTheForm)
{
    world.patients = {LocationWorld::patient(QStringLiteral("p7"), r1, QStringLiteral("Jane"), QStringLiteral("Doe"))};
    RoomDetailsVM room(r1, std::nullopt);
    RoomPatientDetailsVM &tab = *room.patientDetails();
    auto screen = open(&room);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return tab.dischargeState() == 1; }));

    // Discharge answers late; meanwhile the bed is given to another patient.
    world.delays["DELETE /patient"] = {1500};
    ASSERT_TRUE(screen->click(QStringLiteral("dischargePatientButton")));
    // Waits until the request for p7 has reached the back end, so that the change of patient falls
    // between the request and its answer.
    ASSERT_TRUE(waitFor([&] { return world.backend.requestsTo("DELETE", "/patient/p7/assignment").size() == 1; }));
    world.patients = {LocationWorld::patient(QStringLiteral("p9"), r1, QStringLiteral("Luis"), QStringLiteral("Gil"))};
    ASSERT_TRUE(world.publishPatientChange(r1, QStringLiteral("p9"), 0));
    // The form must already belong to p9 when the late answer comes, or the test would not cover
    // the overlap.
    ASSERT_TRUE(waitFor([&] { return tab.storedDetails().id == QStringLiteral("p9"); }));

    // The answer for Jane Doe leaves Luis Gil's form as it is.
    ASSERT_TRUE(waitFor([&] { return tab.dischargeState() != 3; }));
    // The wait above takes state 3 as the discharge still under way, so these checks run after the
    // late answer. If that answer were applied to whichever patient is shown, the last name would
    // be gone and Admit would be back.
    EXPECT_EQ(screen->find(QStringLiteral("lastNameField"))->property("text").toString(), QStringLiteral("Gil"));
    EXPECT_EQ(tab.storedDetails().id, QStringLiteral("p9"));
    EXPECT_FALSE(screen->findItem(QStringLiteral("admitPatientButton"))->isVisible());
    QQuickItem *discharge = screen->findItem(QStringLiteral("dischargePatientButton"));
    // Discharge has to be usable again, now for the new patient, and not stay blocked by the
    // request for the old one.
    EXPECT_TRUE(discharge->isVisible() && discharge->isEnabled());
    // The room's own name value, outside the tab, must follow the new patient as well.
    EXPECT_EQ(room.patientNameValue(), QVariant(QStringLiteral("Luis Gil")));
    EXPECT_EQ(screen->errors(), QString());
    screen->unload();
    room.dispose();
    world.patients.clear();
}

} // namespace
