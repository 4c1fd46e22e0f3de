/*
 * Runs the location notification settings page in the whole program, against a fake HTTP back end
 * and a real MQTT connection to a local broker. A change made on the page goes out as a PUT, PATCH
 * or DELETE, and a message on the location's topic makes the page load its settings again. The
 * fixture's settings object is what the back end serves, so a test plays the server by changing it
 * and then publishing. Waiting for the request or the item comes before checking it, because
 * answers and messages arrive through the event loop.
 */
#include "app/routing/NavigationMgr.h"
#include "core/ServiceLocator.h"
#include "pipeline/NotificationServiceMgr.h"
#include "repositories/AllNotificationProfilesRepo.h"
#include "repositories/WaitForDataRefresh.h"
#include "screens/locationnotificationsettings/LocationNotificationSettingKeys.h"
#include "support/AllServicesAt.h"
#include "support/AppTestEnvironment.h"
#include "support/BrokerLauncher.h"
#include "support/FakeBackend.h"
#include "support/ManualTimer.h"
#include "support/MqttTestClient.h"
#include "support/QtPrinters.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;
using testsupport::FakeAnswer;
using testsupport::ScreenTester;
using testsupport::FakeRequest;
using testsupport::waitFor;

namespace {

// GET and PUT use this path itself; PATCH and DELETE add the profile's id.
const QByteArray settingsPath = "/config/location/unit-1/profiles";
// A message here tells the program that the unit's settings changed. Its body is just {}; the new
// state comes from the GET that follows.
const QString settingsTopic = QStringLiteral("api/config/locations/unit-1");

QByteArray jsonText(const ordered_json &json)
{
    return QByteArray::fromStdString(json.dump());
}

// The whole program's window on the location notification settings of a
// unit implementing one profile, signed in against the fake back end.
class LocationNotificationSettingsScreen : public ::testing::Test
{
protected:
    // The order matters: broker and back end must be listening before their addresses are stored,
    // and the stored server and session must be there before the environment starts. The window is
    // loaded last.
    void SetUp() override
    {
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        ASSERT_TRUE(backend.listen());
        backend.on("GET", "/topology/myannouncements", FakeAnswer::json("[]"));
        // Reads settings at each request, so a test that changes the object changes what the next
        // reload brings. The fixed answers below do not follow it.
        backend.on("GET", settingsPath, [this](const FakeRequest &) { return FakeAnswer::json(jsonText(settings)); });
        backend.on("GET", "/config/profiles",
                   FakeAnswer::json(R"([{"id":"p-day","name":"Day shift"},{"id":"p-night","name":"Night shift"}])"));
        backend.on("GET", "/config/profiles/p-day",
                   FakeAnswer::json(R"({"id":"p-day","name":"Day shift","numberOfEscalationLevels":1,)"
                                    R"("categorySettings":{},"abstractRoles":["Nurse","Charge"]})"));
        // The location has r-nurse and r-doctor but no r-gone, which is what makes Charge's
        // mapping below a stale one.
        backend.on("GET", "/topology/unit-1/roles",
                   FakeAnswer::json(R"([{"id":"r-nurse","name":"Nurse","idOfLocation":"unit-1","type":3},)"
                                    R"({"id":"r-doctor","name":"Doctor","idOfLocation":"unit-1","type":3}])"));
        // Writes are accepted but change nothing in settings, and no message follows. A test that
        // wants either has to arrange it itself.
        backend.on("PUT", settingsPath, FakeAnswer::statusOnly(200));
        backend.on("PATCH", settingsPath + "/p-day", FakeAnswer::statusOnly(200));
        ASSERT_TRUE(env.rememberServer(testsupport::allServicesAt(
            backend.baseUrl(), QStringLiteral("127.0.0.1"),
            QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port()))));
        env.storeSession(QStringLiteral("admin.one"));
        ASSERT_TRUE(env.start(true).ok());
        ASSERT_TRUE(publisher.connectAndWait(broker));
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
        NavigationMgr::instance().goToTopologyNotificationSettings(QStringLiteral("unit-1"), QStringLiteral("Ward A"));
        // The Nurse row needs the settings and the profile's abstract roles, so its button shows
        // that the page has loaded before a test starts.
        ASSERT_TRUE(waitFor([&] { return shown(LocationNotificationSettingKeys::addRoleButtonKey("Nurse")); }));
    }
    // The timer factory that one test registers captures the fixture, so it must leave the
    // process-wide locator before the fixture is destroyed. This runs for the other tests too,
    // which register none.
    void TearDown() override
    {
        EXPECT_EQ(screen.errors().toStdString(), "");
        screen.window()->close();
        ServiceLocator::unregister<RefreshWaitTimers>();
    }

    // Looks inside the settings view alone and at visible items. Dialogs and open drop-down lists
    // lie outside it and are looked up through screen or the window's content item.
    QQuickItem *item(const QString &objectName) const
    {
        return ScreenTester::findVisible(screen.findItem(QStringLiteral("LocationNotificationSettingsView")), objectName);
    }
    // A width is asked for as well, so an item that exists but has not been laid out does not
    // count yet.
    bool shown(const QString &objectName) const
    {
        QQuickItem *found = item(objectName);
        return found && found->width() > 0;
    }
    // Sends a real mouse click to the item's centre, so whatever lies on top there would get it.
    // True means the click was sent, not that something reacted.
    bool clickAt(QQuickItem *target)
    {
        if (!target || !target->isVisible() || !target->isEnabled())
            return false;
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        return true;
    }
    // Invokes clicked directly, without a mouse event. Position and enabled state play no part, so
    // this reaches the handler of a disabled button too.
    bool click(const QString &objectName)
    {
        QQuickItem *found = item(objectName);
        if (!found)
            return false;
        return QMetaObject::invokeMethod(found, "clicked");
    }

    // The mapping a PUT sent, by its position.
    ordered_json sentMapping(int index) const
    {
        // Call this once the PUT has been counted: sentMapping(1) needs a count of 2.
        return ordered_json::parse(backend.requestsTo("PUT", settingsPath).value(index).body.toStdString())
            ["abstractRoleToRealRoleMapping"];
    }
    bool enabled(const QString &objectName) const
    {
        QQuickItem *found = item(objectName);
        return found && found->isEnabled();
    }

    // The refresh waits' timer, once a test registers it.
    std::shared_ptr<testsupport::ManualClock> clock = std::make_shared<testsupport::ManualClock>();
    // Points at the timer made last, which is owned by the wait that asked for it. Use it while
    // that wait is still running.
    testsupport::ManualTimer *timer = nullptr;
    // The back end's state at the start: p-day is the default and the one profile in use. The
    // extra braces around the definition make it a list of one object.
    ordered_json settings = {
        {"locationId", "unit-1"},
        {"defaultProfileId", "p-day"},
        {"hidePersonalData", false},
        {"profileDefinitions",
         {{{"locationId", "unit-1"}, {"notificationProfileId", "p-day"},
           {"abstractRoleToRealRoleMapping", {{"Nurse", {"r-nurse"}}, {"Charge", {"r-gone"}}}}}}}};
    // Members are destroyed in reverse: the window's tester first, then the publisher and the
    // environment, and the back end and broker they talk to last. settings stands above the back
    // end because its answers read it.
    testsupport::BrokerLauncher broker;
    testsupport::FakeBackend backend;
    testsupport::AppTestEnvironment env;
    testsupport::MqttTestClient publisher;
    testsupport::ScreenTester screen;
};

TEST_F(LocationNotificationSettingsScreen, ShowsTheCardWithItsKeysAndAStaleRoleAsNotFound)
{
    EXPECT_EQ(item(QStringLiteral("appBarTitle"))->property("text").toString(),
              QStringLiteral("Ward A - Notification Settings"));
    EXPECT_TRUE(shown(LocationNotificationSettingKeys::assignNewProfileFab));
    EXPECT_TRUE(shown(LocationNotificationSettingKeys::deleteProfileButton));
    EXPECT_TRUE(item(LocationNotificationSettingKeys::defaultProfileCheckbox)->property("checked").toBool());
    EXPECT_EQ(item(QStringLiteral("profileName"))->property("text").toString(), QStringLiteral("Day shift"));
    // Spelled out here once: elsewhere the tests build the key with the same function and would
    // not notice a change in its form.
    EXPECT_EQ(LocationNotificationSettingKeys::addRoleButtonKey(QStringLiteral("Nurse")),
              QStringLiteral("LocationNotificationSettingsKeys_addRoles_Nurse"));
    // Charge's role is gone from the location: named by its id, never shown as Nurse.
    QQuickItem *stale = item(QStringLiteral("roleChooser_Charge_r-gone"));
    // A chooser is named by the abstract role and the id of the real role mapped to it.
    ASSERT_NE(stale, nullptr);
    EXPECT_EQ(stale->property("displayText").toString(), QStringLiteral("Role not found: r-gone"));
    EXPECT_EQ(item(QStringLiteral("roleChooser_Nurse_r-nurse"))->property("displayText").toString(),
              QStringLiteral("Nurse"));
    // Both roles free for Charge; one left for Nurse.
    EXPECT_TRUE(item(LocationNotificationSettingKeys::addRoleButtonKey(QStringLiteral("Charge")))->isEnabled());
    EXPECT_TRUE(item(LocationNotificationSettingKeys::addRoleButtonKey(QStringLiteral("Nurse")))->isEnabled());
}

TEST_F(LocationNotificationSettingsScreen, TheAddButtonMapsTheNextRoleAndTheCheckboxAsksForTheDefaultAgain)
{
    // Nurse already has r-nurse, so the next role of the location still free for it is r-doctor,
    // added at the end.
    ASSERT_TRUE(click(LocationNotificationSettingKeys::addRoleButtonKey(QStringLiteral("Nurse"))));
    ASSERT_TRUE(waitFor([&] { return backend.count("PUT", settingsPath) == 1; }));
    // The PUT carries the whole mapping, so Charge must come along unchanged, its stale r-gone
    // included. Objects of ordered_json compare in order: Nurse has to stand before Charge in the
    // body.
    EXPECT_EQ(ordered_json::parse(backend.requestsTo("PUT", settingsPath).value(0).body.toStdString())
                  ["abstractRoleToRealRoleMapping"],
              ordered_json({{"Nurse", {"r-nurse", "r-doctor"}}, {"Charge", {"r-gone"}}}));

    QQuickItem *checkbox = item(LocationNotificationSettingKeys::defaultProfileCheckbox);
    // p-day is the default already. The click must still send the PATCH and leave the box checked
    // instead of toggling it off.
    ASSERT_TRUE(screen.click(LocationNotificationSettingKeys::defaultProfileCheckbox));
    ASSERT_TRUE(waitFor([&] { return backend.count("PATCH", settingsPath + "/p-day") == 1; }));
    EXPECT_TRUE(checkbox->property("checked").toBool());
}

// The drop-down as a user works it: opened by a click, an entry of its list
// clicked. The mapping sent holds the role chosen in the place of the old one.
TEST_F(LocationNotificationSettingsScreen, ARoleChosenFromTheDropDownReplacesTheMappedOne)
{
    struct Case
    {
        const char *choice;
        ordered_json nurse;
    };
    // Choosing r-doctor puts it in place of r-nurse; the remove entry leaves an empty list. That
    // is written as array() because {} would make a null.
    const Case cases[] = {{"roleChoice_role_r-doctor", {"r-doctor"}}, {"roleChoice_remove_r-nurse", ordered_json::array()}};
    // Taken, and told of, while the server's mapping stays as it was.
    backend.on("PUT", settingsPath, [this](const FakeRequest &) {
        // The message follows the answer by 50 ms and makes the page reload. As settings is
        // untouched, r-nurse comes back and the second case starts from the same state as the
        // first.
        QTimer::singleShot(50, &publisher, [this] { publisher.publish(QStringLiteral("api/config/locations/unit-1"), "{}"); });
        return FakeAnswer::statusOnly(200);
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        // Without this the second case would find the first one's PUT and go on too early.
        backend.clearRequests();
        // Looked up again in each round, since the reload may have replaced the chooser.
        QQuickItem *chooser = item(QStringLiteral("roleChooser_Nurse_r-nurse"));
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(clickAt(chooser));
        // The open list is the one visible in the window's overlay, under its root item.
        QQuickItem *entry = nullptr;
        ASSERT_TRUE(waitFor([&] {
            entry = ScreenTester::findVisible(screen.window()->contentItem(), QString::fromLatin1(c.choice));
            // clickAt aims at the middle of the item, so the entry needs its size first.
            return entry && entry->width() > 0;
        }));
        ASSERT_TRUE(clickAt(entry));
        ASSERT_TRUE(waitFor([&] { return backend.count("PUT", settingsPath) == 1; }));
        EXPECT_EQ(ordered_json::parse(backend.requestsTo("PUT", settingsPath).value(0).body.toStdString())
                      ["abstractRoleToRealRoleMapping"],
                  ordered_json({{"Nurse", c.nurse}, {"Charge", {"r-gone"}}}));
        // Confirmed by the reload, which still maps Nurse to r-nurse.
        ASSERT_TRUE(waitFor([&] {
            // Enabled is part of the condition because clickAt refuses a disabled chooser in the
            // next round.
            QQuickItem *again = item(QStringLiteral("roleChooser_Nurse_r-nurse"));
            return again && again->isEnabled() && again->property("displayText").toString() == QStringLiteral("Nurse");
        }));
    }
}

// An empty list is pulled down to reload, as a full one is.
TEST_F(LocationNotificationSettingsScreen, AnEmptyListIsPulledToReload)
{
    // Changed before the message goes out, as the reload reads it.
    settings["profileDefinitions"] = ordered_json::array();
    ASSERT_TRUE(publisher.publish(QStringLiteral("api/config/locations/unit-1"), "{}"));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("noProfilesText")); }));
    // Counted after the empty page has appeared, so the load that emptied it is not taken for the
    // one the pull causes.
    const int loads = backend.count("GET", settingsPath);
    QQuickItem *text = item(QStringLiteral("noProfilesText"));
    const QPoint from = text->mapToScene(QPointF(text->width() / 2, text->height() / 2)).toPoint();
    // Pressed on the text and dragged down in 20 moves of 12 pixels, 10 ms apart, 240 in all, and
    // released there. The steps make it a drag, which a press and a release alone would not be.
    QTest::mousePress(screen.window(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 20; ++i)
        QTest::mouseMove(screen.window(), from + QPoint(0, 12 * i), 10);
    QTest::mouseRelease(screen.window(), Qt::LeftButton, {}, from + QPoint(0, 240), 10);
    EXPECT_TRUE(waitFor([&] { return backend.count("GET", settingsPath) > loads; }));
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("noProfilesText")); }));
}

TEST_F(LocationNotificationSettingsScreen, DeleteAsksWithTheProfileNameAndTheAddButtonOpensTheSearch)
{
    ASSERT_TRUE(click(LocationNotificationSettingKeys::deleteProfileButton));
    ASSERT_TRUE(waitFor([&] { return screen.find(QStringLiteral("alertDialogTitle")) != nullptr; }));
    EXPECT_EQ(screen.find(QStringLiteral("alertDialogTitle"))->property("text").toString(),
              QStringLiteral("Remove notification profile Day shift?"));
    // Leaves the dialog without confirming, so p-day is still assigned for the second half of the
    // test.
    NavigationMgr::instance().goBack();
    ASSERT_TRUE(waitFor([&] { return screen.find(QStringLiteral("alertDialogTitle")) == nullptr; }));

    ASSERT_TRUE(click(LocationNotificationSettingKeys::assignNewProfileFab));
    ASSERT_TRUE(waitFor([&] { return screen.find(LocationNotificationSettingKeys::profileSearchTextField) != nullptr; }));
    EXPECT_TRUE(waitFor([&] { return screen.find(QStringLiteral("profileSearchItem_p-night")) != nullptr; }));
    // Typed in capitals against the name "Night shift": case must not matter. p-night has to stay
    // for the click below while p-day is not listed.
    ASSERT_TRUE(screen.setText(LocationNotificationSettingKeys::profileSearchTextField, QStringLiteral("NIGHT")));
    EXPECT_TRUE(waitFor([&] { return screen.find(QStringLiteral("profileSearchItem_p-day")) == nullptr; }));

    // A tap closes the search and adds the profile, the button busy meanwhile.
    ASSERT_TRUE(screen.click(QStringLiteral("profileSearchItem_p-night")));
    ASSERT_TRUE(waitFor([&] { return backend.count("PUT", settingsPath) == 1; }));
    EXPECT_TRUE(backend.requestsTo("PUT", settingsPath).value(0).body.contains("p-night"));
    EXPECT_TRUE(waitFor([&] { return screen.find(LocationNotificationSettingKeys::profileSearchTextField) == nullptr; }));
    // Still busy although the PUT was answered with 200: the change waits for the settings to be
    // refreshed, and no message is published here.
    EXPECT_FALSE(item(LocationNotificationSettingKeys::assignNewProfileFab)->isEnabled());
}

TEST_F(LocationNotificationSettingsScreen, AConfirmedRemovalClosesTheDialogAndTheCardGoes)
{
    backend.on("DELETE", settingsPath + "/p-day", [this](const FakeRequest &) {
        // The profile is taken out before the message is sent, so the reload finds an empty list.
        // With settings left alone, the card would come back.
        settings["profileDefinitions"] = ordered_json::array();
        QTimer::singleShot(50, &publisher, [this] { publisher.publish(QStringLiteral("api/config/locations/unit-1"), "{}"); });
        return FakeAnswer::statusOnly(200);
    });
    ASSERT_TRUE(click(LocationNotificationSettingKeys::deleteProfileButton));
    ASSERT_TRUE(waitFor([&] { return screen.findItem(QStringLiteral("alertDialogConfirmButton")) != nullptr; }));
    EXPECT_EQ(screen.find(QStringLiteral("alertDialogConfirmLabel"))->property("text").toString(), QStringLiteral("Delete"));
    ASSERT_TRUE(screen.click(QStringLiteral("alertDialogConfirmButton")));
    // Waits for the dialog object to be gone, not merely hidden.
    EXPECT_TRUE(waitFor([&] { return screen.find(QStringLiteral("loadingAlertDialog")) == nullptr; }));
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("noProfilesText")); }));
    // The card fades out as the text comes.
    EXPECT_TRUE(waitFor([&] { return item(QStringLiteral("profileName")) == nullptr; }));
}

TEST_F(LocationNotificationSettingsScreen, TheAddButtonWaitsForALoadedListOfProfiles)
{
    EXPECT_TRUE(enabled(LocationNotificationSettingKeys::assignNewProfileFab));
    // A failed reload: the list is empty, so it cannot tell what is implemented.
    backend.on("GET", settingsPath, FakeAnswer::text("down", 503));
    // With the GET now answering 503, the message causes the failed reload.
    ASSERT_TRUE(publisher.publishAndWait(settingsTopic, "{}"));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("profilesNoData")); }));
    EXPECT_FALSE(enabled(LocationNotificationSettingKeys::assignNewProfileFab));
    // The button is disabled, but click invokes the signal all the same, so the handler itself has
    // to refuse to open the search.
    ASSERT_TRUE(click(LocationNotificationSettingKeys::assignNewProfileFab));
    // The wait is expected to run out, so this takes the full 300 ms; the limit is kept short for
    // that reason.
    EXPECT_FALSE(waitFor([&] { return screen.find(LocationNotificationSettingKeys::profileSearchTextField) != nullptr; }, 300));

    // The working answer must be back before the retry is clicked. The button then becomes usable
    // without any message.
    backend.on("GET", settingsPath, [this](const FakeRequest &) { return FakeAnswer::json(jsonText(settings)); });
    ASSERT_TRUE(click(QStringLiteral("noDataRetryButton")));
    EXPECT_TRUE(waitFor([&] { return enabled(LocationNotificationSettingKeys::assignNewProfileFab); }));
    EXPECT_EQ(backend.count("PUT", settingsPath), 0);
}

TEST_F(LocationNotificationSettingsScreen, AChangeConfirmedLateStaysShownAndTheNextChangeBuildsOnIt)
{
    // The server takes each write, but no change message follows: each answers 408 once its wait is over.
    ServiceLocator::registerSingleton<RefreshWaitTimers>(std::make_shared<RefreshWaitTimers>(RefreshWaitTimers{[this] {
        auto made = std::make_unique<testsupport::ManualTimer>(clock);
        // Kept before the timer is handed over, so the test can move the time of a wait it does
        // not own.
        timer = made.get();
        return made;
    }}));
    const QString addCharge = LocationNotificationSettingKeys::addRoleButtonKey(QStringLiteral("Charge"));
    ASSERT_TRUE(click(LocationNotificationSettingKeys::addRoleButtonKey(QStringLiteral("Nurse"))));
    ASSERT_TRUE(waitFor([&] { return backend.count("PUT", settingsPath) == 1; }));
    // The new role is on the page while the change is still unconfirmed: the GET would still give
    // r-nurse alone.
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("roleChooser_Nurse_r-doctor")); }));
    // The timer is made when the wait for the refresh begins; advancing before that would have
    // nothing to act on.
    ASSERT_TRUE(waitFor([&] { return timer != nullptr; }));
    // Uses up the whole time limit at once on the manual clock, without real waiting.
    timer->advance(WaitForDataRefresh::refreshTimeLimit);
    // The row's button being usable again shows that the first change is over, so a second one can
    // be made.
    ASSERT_TRUE(waitFor([&] { return enabled(addCharge); }));
    EXPECT_TRUE(shown(QStringLiteral("roleChooser_Nurse_r-doctor")));

    ASSERT_TRUE(click(addCharge));
    ASSERT_TRUE(waitFor([&] { return backend.count("PUT", settingsPath) == 2; }));
    // Nurse keeps r-doctor although the server never showed it, so the second change was built on
    // what the page shows and not on the last load. Charge gets r-nurse, the first role it does
    // not have yet, behind r-gone.
    EXPECT_EQ(sentMapping(1), ordered_json({{"Nurse", {"r-nurse", "r-doctor"}}, {"Charge", {"r-gone", "r-nurse"}}}));

    // What the server holds shows once its settings come.
    settings["profileDefinitions"][0]["abstractRoleToRealRoleMapping"] = {{"Nurse", {"r-doctor"}}, {"Charge", {"r-nurse"}}};
    // The server's state differs from both changes made here, and it has to replace what the page
    // shows: r-gone goes from Charge and r-nurse from Nurse.
    ASSERT_TRUE(publisher.publishAndWait(settingsTopic, "{}"));
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("roleChooser_Charge_r-nurse"))
                                     && !shown(QStringLiteral("roleChooser_Charge_r-gone")); }));
    EXPECT_FALSE(shown(QStringLiteral("roleChooser_Nurse_r-nurse")));
}

TEST_F(LocationNotificationSettingsScreen, TypingInTheSearchKeepsAFailedLoadShown)
{
    ASSERT_TRUE(click(LocationNotificationSettingKeys::assignNewProfileFab));
    // The list loads properly first, so the failure that follows hits a search that is already
    // open and filled.
    ASSERT_TRUE(waitFor([&] { return screen.find(QStringLiteral("profileSearchItem_p-night")) != nullptr; }));
    backend.on("GET", "/config/profiles", FakeAnswer::text("down", 503));
    ASSERT_TRUE(publisher.publishAndWait(AllNotificationProfilesRepo::topic, "{}"));
    QQuickItem *dialog = screen.findItem(QStringLiteral("notificationProfileSearchDialog"));
    ASSERT_NE(dialog, nullptr);
    // Both halves count: the error has to be visible, and the text for an empty list must not be,
    // as a failed load does not mean that there are no profiles.
    const auto errorShown = [&] {
        return ScreenTester::findVisible(dialog, QStringLiteral("profileSearchNoData")) != nullptr
            && ScreenTester::findVisible(dialog, QStringLiteral("noProfilesAvailableText")) == nullptr;
    };
    ASSERT_TRUE(waitFor(errorShown));
    ASSERT_TRUE(screen.setText(LocationNotificationSettingKeys::profileSearchTextField, QStringLiteral("night")));
    // Checked without a wait, so a filter that swaps the error for another text as soon as
    // something is typed fails here. Emptying the field below is the same check for a filter that
    // is taken away.
    EXPECT_TRUE(errorShown());
    ASSERT_TRUE(screen.setText(LocationNotificationSettingKeys::profileSearchTextField, QString()));
    EXPECT_TRUE(errorShown());
}

} // namespace
