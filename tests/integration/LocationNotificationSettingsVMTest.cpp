/*
 * Runs the view models behind a location's notification settings against a fake HTTP backend and a
 * broker started for each test. A test fills FakeLocationServer, opens the view model, which loads
 * through GET handlers reading that same object, and then changes things through the view model or
 * behind its back. Accepted writes alter the object and publish on the location's topic, which
 * makes the app load the settings again, so a result may show up only some time after a call and
 * is awaited with waitFor. The last test needs none of this and calls static functions with
 * prepared data.
 */
#include "app/messages/SnackBarMessageHelper.h"
#include "core/ResourceMgr.h"
#include "core/ServiceLocator.h"
#include "pipeline/NotificationServiceMgr.h"
#include "repositories/AllNotificationProfilesRepo.h"
#include "repositories/SpecificLocationRolesRepo.h"
#include "repositories/WaitForDataRefresh.h"
#include "screens/locationnotificationsettings/LocationNotificationSettingsVM.h"
#include "screens/locationnotificationsettings/NotificationProfileSearchVM.h"
#include "support/AllServicesAt.h"
#include "support/AppTestEnvironment.h"
#include "support/AwaitTask.h"
#include "support/BrokerLauncher.h"
#include "support/FakeBackend.h"
#include "support/HeldRepo.h"
#include "support/ManualTimer.h"
#include "support/MqttTestClient.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;
using testsupport::FakeAnswer;
using testsupport::FakeRequest;
using testsupport::resultOf;
using testsupport::waitFor;

const QString me = QStringLiteral("admin.one");
const QString unit = QStringLiteral("unit-1");
const QByteArray settingsPath = "/config/location/unit-1/profiles";
const QString settingsTopic = QStringLiteral("api/config/locations/unit-1");

QByteArray jsonText(const ordered_json &json)
{
    return QByteArray::fromStdString(json.dump());
}

// What the server holds for the location, the profiles and the location's
// roles. Accepted writes change it and are told on the location's topic
// shortly after the answer, as the server does; `refuse` makes every write
// fail with 500.
struct FakeLocationServer
{
    ordered_json settings = {{"locationId", "unit-1"}, {"defaultProfileId", ""}, {"hidePersonalData", false},
                             {"profileDefinitions", ordered_json::array()}};
    ordered_json profiles = ordered_json::array();
    std::map<std::string, ordered_json> profileSettings;
    ordered_json roles = ordered_json::array();
    bool refuse = false;

    void addProfile(const std::string &id, const std::string &name, std::vector<std::string> abstractRoles)
    {
        profiles.push_back({{"id", id}, {"name", name}});
        profileSettings[id] = {{"id", id}, {"name", name}, {"numberOfEscalationLevels", 1},
                               {"categorySettings", ordered_json::object()}, {"abstractRoles", abstractRoles}};
    }
    // Adds the profile's definition or replaces the mapping of the one it finds, so an id is never
    // listed twice and a second call without a mapping empties the earlier one. The id is not
    // checked against `profiles`, which lets a test list a profile that does not exist. Nothing is
    // published here: a test calling this while the view model is open has to publish itself.
    void implement(const std::string &id, ordered_json mapping = ordered_json::object())
    {
        for (auto &d : settings["profileDefinitions"]) {
            if (d["notificationProfileId"] == id) {
                d["abstractRoleToRealRoleMapping"] = mapping;
                return;
            }
        }
        settings["profileDefinitions"].push_back(
            {{"locationId", "unit-1"}, {"notificationProfileId", id}, {"abstractRoleToRealRoleMapping", mapping}});
    }
    void addRole(const std::string &id, const std::string &name)
    {
        roles.push_back({{"id", id}, {"name", name}, {"idOfLocation", "unit-1"}, {"type", 3}});
    }
    // Gives JSON null for a profile the location does not list, which differs from the empty
    // object of a listed profile with nothing mapped.
    ordered_json mappingOf(const std::string &id) const
    {
        for (const auto &d : settings["profileDefinitions"]) {
            if (d["notificationProfileId"] == id)
                return d.value("abstractRoleToRealRoleMapping", ordered_json::object());
        }
        return nullptr;
    }
};

class LocationNotificationSettingsVMTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The broker and the backend come first because their addresses are part of what the app
        // is told to remember below.
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        ASSERT_TRUE(backend.listen());
        backend.on("GET", "/topology/myannouncements", FakeAnswer::json("[]"));
        // The handlers build their answer when the request comes in, so a test can change `server`
        // at any time and the next GET shows it.
        backend.on("GET", settingsPath, [this](const FakeRequest &) { return FakeAnswer::json(jsonText(server.settings)); });
        backend.on("GET", "/config/profiles", [this](const FakeRequest &) { return FakeAnswer::json(jsonText(server.profiles)); });
        backend.on("GET", "/topology/unit-1/roles", [this](const FakeRequest &) { return FakeAnswer::json(jsonText(server.roles)); });
        // A PUT carries the whole mapping of one profile and nothing is merged: with {"Nurse":
        // ["r-nurse"]} stored for p-day, a body with an empty mapping leaves p-day with an empty
        // one.
        backend.on("PUT", settingsPath, [this](const FakeRequest &r) {
            return write([&] {
                const ordered_json body = ordered_json::parse(r.body.toStdString());
                server.implement(body["notificationProfileId"], body["abstractRoleToRealRoleMapping"]);
            });
        });
        // Takes the requests whose path ends in a profile id, which have no fixed route above. An
        // unknown id under /config/profiles/ falls through to the 404 at the end, and so does
        // anything a test did not foresee.
        backend.setFallback([this](const FakeRequest &r) {
            const QByteArray profilePrefix = "/config/profiles/";
            const QByteArray locationPrefix = settingsPath + "/";
            if (r.method == "GET" && r.path.startsWith(profilePrefix)) {
                const auto it = server.profileSettings.find(r.path.mid(profilePrefix.size()).toStdString());
                if (it != server.profileSettings.end())
                    return FakeAnswer::json(jsonText(it->second));
            }
            if (r.path.startsWith(locationPrefix)) {
                const std::string id = r.path.mid(locationPrefix.size()).toStdString();
                if (r.method == "PATCH")
                    return write([&] { server.settings["defaultProfileId"] = id; });
                if (r.method == "DELETE") {
                    return write([&] {
                        auto &list = server.settings["profileDefinitions"];
                        for (auto it = list.begin(); it != list.end(); ++it) {
                            if ((*it)["notificationProfileId"] == id) {
                                list.erase(it);
                                break;
                            }
                        }
                    });
                }
            }
            return FakeAnswer::text("not here", 404);
        });
        ASSERT_TRUE(env.rememberServer(testsupport::allServicesAt(
            backend.baseUrl(), QStringLiteral("127.0.0.1"),
            QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port()))));
        env.storeSession(me);
        ASSERT_TRUE(env.start(true).ok());
        ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
        ASSERT_TRUE(publisher.connectAndWait(broker));
        snackbars = SnackBarMessageHelper::instance().onSnackbar().listen(
            [this](const SnackbarMessage &m) { messages << m.message; });

        // Day shift has the abstract roles Nurse and Charge, Night shift has Nurse. Among the
        // location's roles only Nurse bears the name of an abstract role, so mapping by name can
        // fill Nurse and leaves Charge empty; Doctor and Aide are there to be mapped by hand.
        server.addProfile("p-day", "Day shift", {"Nurse", "Charge"});
        server.addProfile("p-night", "Night shift", {"Nurse"});
        server.addRole("r-nurse", "Nurse");
        server.addRole("r-doctor", "Doctor");
        server.addRole("r-aide", "Aide");
    }
    void TearDown() override
    {
        // The locator is shared by the whole process, so timers left registered by a test that
        // stopped at a failed ASSERT would reach the next one.
        ServiceLocator::unregister<RefreshWaitTimers>();
        if (vm)
            vm->dispose();
        vm.reset();
        snackbars.cancel();
    }

    // Applies an accepted change and tells of it after the answer.
    FakeAnswer write(const std::function<void()> &change, int answerDelayMs = 0)
    {
        // Refusal returns before the change runs, so the stored data stay as they were and no
        // message goes out.
        if (server.refuse)
            return FakeAnswer::text("refused", 500);
        change();
        // The message follows the answer by 50 ms: with a delay of 200 the answer goes at 200 ms
        // and the message at 250 ms. `publisher` is the timer's context, so a timer still pending
        // when it is destroyed does not fire.
        QTimer::singleShot(answerDelayMs + 50, &publisher, [this] { publisher.publish(settingsTopic, "{}"); });
        return FakeAnswer::statusOnly(200).after(answerDelayMs);
    }

    // Returns once the list has data. The cards load their own parts and may still be without data
    // then, so tests that look into a card wait for it separately.
    void open(std::optional<QString> name = std::nullopt)
    {
        vm = std::make_unique<LocationNotificationSettingsVM>(unit, name);
        ASSERT_TRUE(waitFor([&] { return vm->profileList.state().hasData(); }));
    }
    QStringList listed() const
    {
        QStringList out;
        for (const auto &item : vm->profileList.visibleItems())
            out << item.profileName + (item.isDefault ? QStringLiteral(" (default)") : QString());
        return out;
    }
    LocationProfileImplementationItemVM *card(const char *profileId) const
    {
        return vm->cardFor(QString::fromLatin1(profileId));
    }
    // The card's mapping as the server's JSON shape, none without data.
    static ordered_json shownMapping(const LocationProfileImplementationItemVM *card)
    {
        // Null stands for a missing card or one without data, so a waiting condition can call this
        // before the card exists. An abstract role without roles gives an empty array.
        if (!card || !card->viewState.value().hasData())
            return nullptr;
        ordered_json out = ordered_json::object();
        for (const auto &entry : card->viewState.value().data()->roleMapping) {
            ordered_json ids = ordered_json::array();
            for (const QString &id : entry.roleIds)
                ids.push_back(id.toStdString());
            out[entry.abstractRole.toStdString()] = ids;
        }
        return out;
    }
    int puts() const { return backend.count("PUT", settingsPath); }

    // Members are destroyed from the last to the first, so the environment goes before the backend
    // and the broker it talks to.
    testsupport::BrokerLauncher broker;
    testsupport::FakeBackend backend;
    testsupport::AppTestEnvironment env;
    testsupport::MqttTestClient publisher;
    FakeLocationServer server;
    std::unique_ptr<LocationNotificationSettingsVM> vm;
    StreamSubscription snackbars;
    QStringList messages;
};

TEST_F(LocationNotificationSettingsVMTest, ListsDefaultFirstThenInNaturalNameOrderWithUnknownNames)
{
    // Text order would put "Profile 10" before "Profile 9", as 1 sorts before 9; natural order
    // compares 9 with 10. They are implemented in the order 10, 9, so that an unsorted list fails
    // too.
    server.addProfile("p10", "Profile 10", {});
    server.addProfile("p9", "Profile 9", {});
    server.addProfile("pz", "Zeta", {});
    for (const char *id : {"p10", "p9", "pz", "p-gone"})
        server.implement(id);
    // Zeta would come after both by name, so only its being the default can bring it to the front.
    // p-gone has a definition but no profile, so there is no name to find and "Unknown" is listed.
    server.settings["defaultProfileId"] = "pz";
    open(QStringLiteral("Ward A"));
    EXPECT_EQ(listed(), QStringList({"Zeta (default)", "Profile 9", "Profile 10", "Unknown"}));
    EXPECT_EQ(vm->title(), QStringLiteral("Ward A - Notification Settings"));
    // One card per listed profile, none for others.
    EXPECT_NE(card("p9"), nullptr);
    EXPECT_EQ(card("p-day"), nullptr);
}

TEST_F(LocationNotificationSettingsVMTest, TitleFallsBackToTheGenericOneWithoutAName)
{
    for (const std::optional<QString> &name : {std::optional<QString>(), std::optional<QString>(QStringLiteral("   ")),
                                                std::optional<QString>(QString())}) {
        LocationNotificationSettingsVM titled(unit, name);
        EXPECT_EQ(titled.title(), QStringLiteral("Location Notification Settings"));
        // Each object is built here and not held in vm, so TearDown would not dispose of it.
        titled.dispose();
    }
}

TEST_F(LocationNotificationSettingsVMTest, AFailedLoadShowsItsErrorAndRetryRecovers)
{
    backend.on("GET", settingsPath, FakeAnswer::text("down", 503));
    // Built directly because open() waits for data, which does not come here.
    vm = std::make_unique<LocationNotificationSettingsVM>(unit, std::nullopt);
    ASSERT_TRUE(waitFor([&] { return vm->profileList.state().hasError(); }));
    EXPECT_EQ(vm->listState().statusCode(), 503);

    server.implement("p-day");
    backend.on("GET", settingsPath, [this](const FakeRequest &) { return FakeAnswer::json(jsonText(server.settings)); });
    // Nothing was published for the new definition, so the list can only come from refreshAll.
    QCoro::waitFor(vm->refreshAll());
    ASSERT_TRUE(waitFor([&] { return vm->profileList.state().hasData(); }));
    EXPECT_EQ(listed(), QStringList({"Day shift"}));
}

TEST_F(LocationNotificationSettingsVMTest, AddingAProfileAnswersAfterTheReloadAndMapsItsRolesByNameOnce)
{
    open();
    ASSERT_EQ(listed(), QStringList());

    // The new profile goes out with an empty mapping in a first PUT. The automatic mapping follows
    // as a second one: Nurse gets r-nurse, Charge an empty array.
    const NetworkResponse<void> added =
        resultOf(vm->addProfile({QStringLiteral("p-day"), QStringLiteral("Day shift")}));
    EXPECT_TRUE(added.success);
    // Answered once the reloaded settings are in place; the list follows them.
    ASSERT_TRUE(waitFor([&] { return listed() == QStringList({"Day shift"}); }));
    ASSERT_NE(card("p-day"), nullptr);
    EXPECT_TRUE(card("p-day")->item().isNewlyAdded);
    // Compared as text, so the order of the keys counts; ordered_json writes them in the order
    // given.
    EXPECT_EQ(backend.requestsTo("PUT", settingsPath).value(0).body,
              jsonText({{"locationId", "unit-1"}, {"notificationProfileId", "p-day"},
                        {"abstractRoleToRealRoleMapping", ordered_json::object()}}));

    // Nurse has a namesake, Charge none: one change maps Nurse alone.
    ASSERT_TRUE(waitFor([&] { return puts() == 2 && !card("p-day")->isSaving(); }));
    // The wait above includes isSaving, since the count alone rises as soon as the PUT arrives,
    // before the card has finished.
    EXPECT_EQ(server.mappingOf("p-day"), ordered_json({{"Nurse", {"r-nurse"}}, {"Charge", ordered_json::array()}}));
    ASSERT_TRUE(waitFor([&] { return shownMapping(card("p-day")) == server.mappingOf("p-day"); }));
    EXPECT_EQ(card("p-day")->profileName(), QStringLiteral("Day shift"));

    // No further automatic change, also not after another reload.
    ASSERT_TRUE(publisher.publishAndWait(settingsTopic, "{}"));
    // The wait is meant to run out: a passing test spends the full 500 ms watching for a third
    // PUT.
    EXPECT_FALSE(waitFor([&] { return puts() > 2; }, 500));
}

TEST_F(LocationNotificationSettingsVMTest, AddingShowsProgressUntilAnsweredAndAFailureLeavesTheList)
{
    open();
    server.refuse = true;
    QCoro::waitFor(vm->onProfileSelected({QStringLiteral("p-day"), QStringLiteral("Day shift")}));
    EXPECT_FALSE(vm->isAdding());
    EXPECT_EQ(listed(), QStringList());
    EXPECT_TRUE(waitFor([&] { return messages.size() == 1; }));
    EXPECT_TRUE(messages.value(0).contains(QStringLiteral("500"))) << messages.value(0).toStdString();

    // While an addition runs the button is busy and a second choice is ignored.
    server.refuse = false;
    // The 200 ms delay keeps the addition running while the second choice is made. This handler
    // ignores the mapping in the body, so the automatic mapping is answered with 200 but not
    // stored, and the test has to look for it in the request.
    backend.on("PUT", settingsPath, [this](const FakeRequest &r) {
        const ordered_json body = ordered_json::parse(r.body.toStdString());
        return write([&] { server.implement(body["notificationProfileId"]); }, 200);
    });
    // Not awaited yet: the call runs up to its first suspension, which is enough for isAdding to
    // be true on the next line.
    auto adding = vm->onProfileSelected({QStringLiteral("p-day"), QStringLiteral("Day shift")});
    EXPECT_TRUE(vm->isAdding());
    QCoro::waitFor(vm->onProfileSelected({QStringLiteral("p-night"), QStringLiteral("Night shift")}));
    QCoro::waitFor(std::move(adding));
    EXPECT_FALSE(vm->isAdding());
    EXPECT_TRUE(waitFor([&] { return listed() == QStringList({"Day shift"}); }));
    // The refused one, this one, and the automatic mapping of its Nurse role; none for the ignored choice.
    EXPECT_TRUE(waitFor([&] { return puts() == 3; }));
    // Index 2 is the third PUT: 0 is the refused one, 1 the addition.
    EXPECT_EQ(backend.requestsTo("PUT", settingsPath).value(2).body.contains("r-nurse"), true);
}

TEST_F(LocationNotificationSettingsVMTest, AProfileAlreadyListedIsNotSentAgain)
{
    server.implement("p-day", {{"Nurse", {"r-nurse"}}});
    open();
    const NetworkResponse<void> again = resultOf(vm->addProfile({QStringLiteral("p-day"), QStringLiteral("Day shift")}));
    EXPECT_TRUE(again.success);
    // 0 is no HTTP status: the answer is a success although no request was made.
    EXPECT_EQ(again.statusCode, 0);
    EXPECT_EQ(puts(), 0);
    EXPECT_TRUE(waitFor([&] { return messages == QStringList({"The selected profile is already included"}); }));
}

TEST_F(LocationNotificationSettingsVMTest, AChoiceWhileTheListCannotShowIsCheckedAgainstTheLocationsSettings)
{
    const ordered_json mapping = {{"Nurse", {"r-nurse"}}};
    server.implement("p-day", mapping);
    open();
    // The profiles fail to reload: the list shows that error, the location's settings are still held.
    backend.on("GET", "/config/profiles", FakeAnswer::text("down", 503));
    // Only the profiles are announced as changed, so the view model can still find p-day in the
    // settings it holds though the list shows 503.
    ASSERT_TRUE(publisher.publishAndWait(AllNotificationProfilesRepo::topic, "{}"));
    ASSERT_TRUE(waitFor([&] { return vm->listState().statusCode() == 503; }));
    const NetworkResponse<void> again = resultOf(vm->addProfile({QStringLiteral("p-day"), QStringLiteral("Day shift")}));
    EXPECT_TRUE(again.success);
    EXPECT_TRUE(waitFor([&] { return messages == QStringList({"The selected profile is already included"}); }));

    // The location's settings fail to reload too: with nothing held, nothing is sent.
    backend.on("GET", settingsPath, FakeAnswer::text("down", 502));
    ASSERT_TRUE(publisher.publishAndWait(settingsTopic, "{}"));
    // Different codes tell which source is shown: 502 replaces 503 while the profiles are still
    // failing, so the error of the settings goes first.
    ASSERT_TRUE(waitFor([&] { return vm->listState().statusCode() == 502; }));
    // Without settings the view model cannot tell a listed profile from a new one. An addition
    // sends an empty mapping, so a PUT for p-day would replace its {"Nurse": ["r-nurse"]} with
    // nothing; hence p-day and the unlisted p-night both have to fail.
    for (const char *id : {"p-day", "p-night"})
        EXPECT_FALSE(resultOf(vm->addProfile({QString::fromLatin1(id), QString()})).success) << id;
    EXPECT_EQ(puts(), 0);
    EXPECT_EQ(server.mappingOf("p-day"), mapping);
}

TEST_F(LocationNotificationSettingsVMTest, AChangeConfirmedLateIsKeptAcrossOtherReloadsAndARefusedOneGoesBack)
{
    server.implement("p-day", {{"Nurse", {"r-nurse"}}});
    open();
    LocationProfileImplementationItemVM *day = card("p-day");
    ASSERT_TRUE(waitFor([&] { return day->viewState.value().hasData(); }));
    // `timer` points to the timer made last. The code that asked for it owns the timer, so the
    // pointer may be used only while that wait is running.
    auto clock = std::make_shared<testsupport::ManualClock>();
    auto timer = std::make_shared<testsupport::ManualTimer *>(nullptr);
    // Lets the test end the wait for a reload by advancing the clock, without spending the real
    // time limit. Registered before the change, because the timer is asked for when the wait
    // begins.
    ServiceLocator::registerSingleton<RefreshWaitTimers>(std::make_shared<RefreshWaitTimers>(RefreshWaitTimers{[clock, timer] {
        auto made = std::make_unique<testsupport::ManualTimer>(clock);
        *timer = made.get();
        return made;
    }}));
    // Taken by the server, but the change message never comes.
    backend.on("PUT", settingsPath, [this](const FakeRequest &r) {
        const ordered_json body = ordered_json::parse(r.body.toStdString());
        server.implement(body["notificationProfileId"], body["abstractRoleToRealRoleMapping"]);
        return FakeAnswer::statusOnly(200);
    });
    // Kept running in `adding` while the test goes on, as this task ends only when the wait for
    // the reload gives up.
    testsupport::RunningTask<NetworkResponse<void>> adding(day->addRoleMapping(QStringLiteral("Charge"), QStringLiteral("r-aide")));
    const ordered_json changed = {{"Nurse", {"r-nurse"}}, {"Charge", {"r-aide"}}};
    EXPECT_EQ(shownMapping(day), changed);
    // The timer exists only once the wait for the reload has begun; advancing earlier would go
    // through a null pointer.
    ASSERT_TRUE(waitFor([&] { return *timer != nullptr; }));
    (*timer)->advance(WaitForDataRefresh::refreshTimeLimit);
    ASSERT_TRUE(adding.wait());
    // The PUT itself was answered with 200; 408 reports that the reload did not come in time. The
    // mapping stays on the card all the same.
    EXPECT_EQ(adding->statusCode, 408);
    // The location's roles reload meanwhile: the card builds again, the change stays.
    const LocationProfileImplementationItemVM::ViewState shown = day->viewState.value();
    {
        // Refreshes the roles without any message about the settings, so the card rebuilds on
        // settings older than the change. Those still map Nurse alone, and a card that took them
        // over would lose Charge.
        testsupport::HeldRepo roles(SpecificLocationRolesRepo::acquire(unit));
        QCoro::waitFor(roles->refresh());
    }
    // Waits for a state other than the one taken before the refresh; otherwise the next check
    // could pass on the old state.
    ASSERT_TRUE(waitFor([&] { return !(day->viewState.value() == shown); }));
    EXPECT_EQ(shownMapping(day), changed);
    // Later waits must not depend on a timer that nobody advances.
    ServiceLocator::unregister<RefreshWaitTimers>();

    // Refused: back to the last mapping, not to what the server last sent.
    backend.on("PUT", settingsPath, [this](const FakeRequest &r) {
        return write([&] {
            const ordered_json body = ordered_json::parse(r.body.toStdString());
            server.implement(body["notificationProfileId"], body["abstractRoleToRealRoleMapping"]);
        });
    });
    server.refuse = true;
    EXPECT_EQ(resultOf(day->addRoleMapping(QStringLiteral("Nurse"), QStringLiteral("r-doctor"))).statusCode, 500);
    EXPECT_EQ(shownMapping(day), changed);
    server.refuse = false;
    EXPECT_TRUE(resultOf(day->addRoleMapping(QStringLiteral("Nurse"), QStringLiteral("r-doctor"))).success);
    // Charge still holds r-aide, so the change that timed out was the base of this one and was
    // sent along with it.
    EXPECT_EQ(server.mappingOf("p-day"), ordered_json({{"Nurse", {"r-nurse", "r-doctor"}}, {"Charge", {"r-aide"}}}));
}

TEST_F(LocationNotificationSettingsVMTest, DefaultAndRemovalAnswerAfterTheReloadOrWithTheirFailure)
{
    server.implement("p-day");
    server.implement("p-night");
    server.settings["defaultProfileId"] = "p-day";
    open();
    ASSERT_EQ(listed(), QStringList({"Day shift (default)", "Night shift"}));

    EXPECT_TRUE(resultOf(vm->setDefaultProfile(QStringLiteral("p-night"))).success);
    EXPECT_TRUE(waitFor([&] { return listed() == QStringList({"Night shift (default)", "Day shift"}); }));
    // The same default again is sent again; the tick stays.
    EXPECT_TRUE(resultOf(vm->setDefaultProfile(QStringLiteral("p-night"))).success);
    // Both calls reach the server, so choosing the current default is not dropped as a change
    // without effect.
    EXPECT_EQ(backend.count("PATCH", settingsPath + "/p-night"), 2);
    EXPECT_EQ(listed(), QStringList({"Night shift (default)", "Day shift"}));

    // Checked before the removal, so that the null found afterwards is known to come from it.
    LocationProfileImplementationItemVM *removed = card("p-day");
    ASSERT_NE(removed, nullptr);
    EXPECT_TRUE(resultOf(vm->removeProfile(QStringLiteral("p-day"))).success);
    EXPECT_TRUE(waitFor([&] { return listed() == QStringList({"Night shift (default)"}); }));
    EXPECT_EQ(card("p-day"), nullptr);

    server.refuse = true;
    // p-day is no longer listed, but the fake refuses before it looks at the id, so the 500 is the
    // answer either way.
    const NetworkResponse<void> refusedDefault = resultOf(vm->setDefaultProfile(QStringLiteral("p-day")));
    EXPECT_FALSE(refusedDefault.success);
    EXPECT_EQ(refusedDefault.statusCode, 500);
    const NetworkResponse<void> refusedRemoval = resultOf(vm->removeProfile(QStringLiteral("p-night")));
    EXPECT_FALSE(refusedRemoval.success);
    EXPECT_EQ(listed(), QStringList({"Night shift (default)"}));
}

TEST_F(LocationNotificationSettingsVMTest, AChangeFromElsewhereShowsWhileOpen)
{
    server.implement("p-day", {{"Nurse", {"r-nurse"}}});
    open();
    ASSERT_TRUE(waitFor([&] { return shownMapping(card("p-day")) == ordered_json({{"Nurse", {"r-nurse"}},
                                                                                    {"Charge", ordered_json::array()}}); }));

    // Another administrator adds a profile and remaps a role.
    server.implement("p-night");
    server.implement("p-day", {{"Nurse", {"r-doctor"}}, {"Charge", {"r-aide"}}});
    ASSERT_TRUE(publisher.publishAndWait(settingsTopic, "{}"));
    ASSERT_TRUE(waitFor([&] { return listed() == QStringList({"Day shift", "Night shift"}); }));
    // Night shift has the abstract role Nurse with a namesake at the location, so it would be
    // mapped had it been added here; the mark for newly added profiles stays off and no PUT may
    // follow.
    EXPECT_FALSE(card("p-night")->item().isNewlyAdded);
    ASSERT_TRUE(waitFor([&] { return shownMapping(card("p-day")) == ordered_json({{"Nurse", {"r-doctor"}},
                                                                                    {"Charge", {"r-aide"}}}); }));
    // Not added here: never mapped automatically.
    EXPECT_FALSE(waitFor([&] { return puts() > 0; }, 500));
}

TEST_F(LocationNotificationSettingsVMTest, CardChangesSendTheWholeMappingAndAFailureKeepsTheShownOne)
{
    // "r-old" and "Stray" are left over: the location lost the role, the profile the abstract role.
    server.implement("p-day", {{"Nurse", {"r-nurse", "r-old"}}, {"Stray", {"r-aide"}}});
    open();
    LocationProfileImplementationItemVM *day = card("p-day");
    ASSERT_TRUE(waitFor([&] { return day->viewState.value().hasData(); }));
    // Rows follow the profile's abstract roles: Stray is not among them and is left out, Charge
    // has no roles and gets an empty row, and r-old stays under Nurse although the location has no
    // such role.
    EXPECT_EQ(shownMapping(day), ordered_json({{"Nurse", {"r-nurse", "r-old"}}, {"Charge", ordered_json::array()}}));

    // `change` is a function so that each step starts its task when its turn comes, on the mapping
    // the step before has left. The expected values therefore build on each other and the order of
    // the steps matters.
    struct Step
    {
        const char *name;
        std::function<QCoro::Task<NetworkResponse<void>>()> change;
        ordered_json expected;
    };
    const std::vector<Step> steps = {
        {"add", [&] { return day->addRoleMapping(QStringLiteral("Charge"), QStringLiteral("r-aide")); },
         {{"Nurse", {"r-nurse", "r-old"}}, {"Charge", {"r-aide"}}}},
        // The stale id is replaced in its place.
        {"update the stale id", [&] { return day->updateRoleMapping(QStringLiteral("Nurse"), QStringLiteral("r-old"), QStringLiteral("r-doctor")); },
         {{"Nurse", {"r-nurse", "r-doctor"}}, {"Charge", {"r-aide"}}}},
        {"remove the only role", [&] { return day->removeRoleMapping(QStringLiteral("Charge"), QStringLiteral("r-aide")); },
         {{"Nurse", {"r-nurse", "r-doctor"}}, {"Charge", ordered_json::array()}}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_TRUE(resultOf(step.change()).success);
        EXPECT_EQ(server.mappingOf("p-day"), step.expected);
        EXPECT_TRUE(waitFor([&] { return shownMapping(day) == step.expected; }));
    }

    // Changes that change nothing send nothing.
    const int sent = puts();
    // Charge is empty after the last step, so r-aide cannot be removed again; and r-x was never
    // mapped, so there is nothing for r-aide to replace. Both succeed without a PUT.
    EXPECT_TRUE(resultOf(day->removeRoleMapping(QStringLiteral("Charge"), QStringLiteral("r-aide"))).success);
    EXPECT_TRUE(resultOf(day->updateRoleMapping(QStringLiteral("Charge"), QStringLiteral("r-x"), QStringLiteral("r-aide"))).success);
    EXPECT_EQ(puts(), sent);

    server.refuse = true;
    const ordered_json before = shownMapping(day);
    const NetworkResponse<void> refused = resultOf(day->addRoleMapping(QStringLiteral("Charge"), QStringLiteral("r-aide")));
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.statusCode, 500);
    EXPECT_EQ(shownMapping(day), before);
    EXPECT_FALSE(day->isSaving());
    EXPECT_TRUE(waitFor([&] { return !messages.isEmpty(); }));
}

TEST_F(LocationNotificationSettingsVMTest, ACardShowsTheFirstErrorOfItsSourcesAndRetryReloadsThemAll)
{
    server.implement("p-day");
    // The list does not need the roles, so open() still gets its data and the failure shows in the
    // card.
    backend.on("GET", "/topology/unit-1/roles", FakeAnswer::text("down", 503));
    open();
    LocationProfileImplementationItemVM *day = card("p-day");
    ASSERT_TRUE(waitFor([&] { return day->viewState.value().hasError(); }));
    EXPECT_EQ(day->viewState.value().statusCode(), 503);

    backend.on("GET", "/topology/unit-1/roles", [this](const FakeRequest &) { return FakeAnswer::json(jsonText(server.roles)); });
    QCoro::waitFor(day->refreshAll());
    EXPECT_TRUE(waitFor([&] { return day->viewState.value().hasData(); }));
}

TEST_F(LocationNotificationSettingsVMTest, TheSearchListsEveryProfileInNaturalOrderFilteredByAnyPartOfTheName)
{
    server.addProfile("p10", "Profile 10", {});
    // Capital letters have lower codes than small ones, so a comparison minding case would put
    // "Profile 10" first; the expected order needs case ignored and 9 compared with 10 as numbers.
    server.addProfile("p9", "profile 9", {});
    server.implement("p-day");
    std::vector<NotificationProfileSearchItemModel> chosen;
    NotificationProfileSearchVM search([&](const NotificationProfileSearchItemModel &p) { chosen.push_back(p); });
    ASSERT_TRUE(waitFor([&] { return search.profileList.state().hasData(); }));
    const auto names = [&] {
        QStringList out;
        for (const auto &item : search.profileList.visibleItems())
            out << item.profileName;
        return out;
    };
    // Those already implemented included.
    EXPECT_EQ(names(), QStringList({"Day shift", "Night shift", "profile 9", "Profile 10"}));
    search.filter(QStringLiteral("PROFILE"));
    EXPECT_EQ(names(), QStringList({"profile 9", "Profile 10"}));
    // Matches across the space: "Night shift" contains "t s", while "Day shift" has "y s".
    search.filter(QStringLiteral("t s"));
    EXPECT_EQ(names(), QStringList({"Night shift"}));
    search.filter(QString());
    EXPECT_EQ(search.profiles()->count(), 4);

    // A failed reload of the profiles shows its error.
    backend.on("GET", "/config/profiles", FakeAnswer::text("down", 503));
    ASSERT_TRUE(publisher.publishAndWait(QStringLiteral("api/config/notificationprofiles"), "{}"));
    EXPECT_TRUE(waitFor([&] { return search.profileList.state().statusCode() == 503; }));
    search.dispose();
}

// The drop-down of a mapped id, and the add button's next role.
TEST(LocationRoleChooser, OffersUnmappedRolesKeepsTheShownOneAndNamesAStaleIdAsNotFound)
{
    TopologyProfileImplementationViewData data;
    for (const auto &[id, name] : {std::pair{"r1", "Nurse"}, {"r2", "Doctor"}, {"r3", "Aide"}})
        data.locationRoles.push_back(RoleDto{.id = id, .name = name, .idOfLocation = "unit-1"});
    data.roleMapping = {{QStringLiteral("Nurse"), {QStringLiteral("r1"), QStringLiteral("gone")}},
                        {QStringLiteral("Charge"), {QStringLiteral("r2")}},
                        {QStringLiteral("Full"), {QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3")}}};
    using K = RoleChoiceEntry::Kind;
    // `entries` lists the drop-down from top to bottom. A role that the same abstract role already
    // holds beside the shown one is not offered: r1 is left out for "gone" under Nurse, r1 and r3
    // for r2 under Full.
    struct Case
    {
        const char *abstractRole;
        const char *mappedId;
        QList<RoleChoiceEntry> entries;
    };
    const std::vector<Case> cases = {
        // r1 shown, r2 and r3 free (r2 is mapped to another abstract role only).
        {"Nurse", "r1", {{K::role, "r1", "Nurse"}, {K::role, "r2", "Doctor"}, {K::role, "r3", "Aide"}, {K::remove, "r1", "Remove Role"}}},
        // Never shown as the first role: its own entry, and removal acts on it.
        {"Nurse", "gone", {{K::missing, "gone", "Role not found: gone"}, {K::role, "r2", "Doctor"}, {K::role, "r3", "Aide"},
                           {K::remove, "gone", "Remove Role"}}},
        {"Full", "r2", {{K::role, "r2", "Doctor"}, {K::remove, "r2", "Remove Role"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.abstractRole) + " " + c.mappedId);
        EXPECT_EQ(LocationProfileImplementationItemVM::chooserEntries(data, QString::fromLatin1(c.abstractRole),
                                                                      QString::fromLatin1(c.mappedId)),
                  c.entries);
    }
    // Two of three mapped (one of them stale): the third is next; all three: none.
    EXPECT_EQ(LocationProfileImplementationItemVM::firstUnmappedRole(data, QStringLiteral("Nurse")), QStringLiteral("r2"));
    // For Nurse r3 is free too, but r2 comes before it in locationRoles. Full has no role left,
    // which is nullopt and not an empty id.
    EXPECT_EQ(LocationProfileImplementationItemVM::firstUnmappedRole(data, QStringLiteral("Full")), std::nullopt);
}

} // namespace
