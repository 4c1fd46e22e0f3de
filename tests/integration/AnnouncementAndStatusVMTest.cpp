/*
 * Tests the view models for a location's announcements, the new-announcement form, the system
 * status and code alerts, with the app signed in against a fake HTTP back end and a real broker. A
 * test scripts answers per method and path, creates a view model, lets the event loop run in
 * waitFor() and checks what the view model shows. What was sent is read back through posted().
 * Checks made right after a call, before the loop runs again, see the state in between, such as
 * loading; delayed answers hold that state long enough to act in it.
 */
#include "api/wire/NotificationRecords.h"
#include "app/messages/SnackBarMessageHelper.h"
#include "core/AppStringsEs.h"
#include "pipeline/NotificationServiceMgr.h"
#include "screens/announcements/CreatePublicAnnouncementVM.h"
#include "screens/announcements/LocationPublicAnnouncementsVM.h"
#include "screens/codealert/CreateCodeAlertVM.h"
#include "screens/systemstatus/SystemStatusViewVM.h"
#include "support/AllServicesAt.h"
#include "support/AppTestEnvironment.h"
#include "support/AwaitTask.h"
#include "support/BrokerLauncher.h"
#include "support/FakeBackend.h"
#include "support/MqttTestClient.h"
#include "support/QtPrinters.h"
#include "support/ScopedAppStrings.h"
#include "support/WaitFor.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

using nlohmann::ordered_json;
using testsupport::FakeAnswer;
using testsupport::FakeRequest;
using testsupport::RunningTask;
using testsupport::waitFor;

// Announcements and code alerts are posted to this same path, so posted() returns either kind.
const QByteArray postPath = "/consumer/simple-notification";

QByteArray jsonText(const ordered_json &json)
{
    return QByteArray::fromStdString(json.dump());
}

// The title doubles as the id, so an entry needs one name only. The time is passed on as text, in
// UTC.
ordered_json announcement(const std::string &title, const std::string &time, const std::string &message = "m")
{
    return {{"id", title}, {"categoryId", "29"}, {"title", title}, {"message", message}, {"time", time}};
}

// Signed in with the notification service running against a real mosquitto;
// every service at the fake back end.
class AnnouncementAndStatusVMTest : public ::testing::Test
{
protected:
    // Broker and back end must be up first, since their ports go into the remembered addresses.
    // The server, the session and the topology answer are in place before env.start(), which uses
    // them.
    void SetUp() override
    {
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        ASSERT_TRUE(backend.listen());
        // The id and type match the topic public/locations/3/unit-1 that the first test waits for.
        backend.on("GET", "/topology/myannouncements", FakeAnswer::json(R"([{"id":"unit-1","type":3}])"));
        ASSERT_TRUE(env.rememberServer(testsupport::allServicesAt(
            backend.baseUrl(), QStringLiteral("127.0.0.1"),
            QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port()))));
        env.storeSession(QStringLiteral("nurse.one"));
        ASSERT_TRUE(env.start(true).ok());
        ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
    }

    // The bodies in the order they were sent. Parsing runs with exceptions off, so a body that is
    // not JSON becomes a discarded value in the list and does not throw.
    QList<ordered_json> posted() const
    {
        QList<ordered_json> bodies;
        for (const FakeRequest &request : backend.requestsTo("POST", postPath))
            bodies << ordered_json::parse(request.body.toStdString(), nullptr, false);
        return bodies;
    }

    // Destroyed in reverse order, so the app goes before the back end and the broker it talks to.
    testsupport::BrokerLauncher broker;
    testsupport::FakeBackend backend;
    testsupport::AppTestEnvironment env;
};

// The titles in the order shown. It dereferences the loaded list, so listState must have data when
// this is called.
QStringList titlesOf(const LocationPublicAnnouncementsVM &vm)
{
    QStringList titles;
    for (const PublicAnnouncementItemModel &item : *vm.listState.value().data())
        titles << item.title;
    return titles;
}

// --- A location's announcements ---------------------------------------------

TEST_F(AnnouncementAndStatusVMTest, AnnouncementsComeNewestFirstAndOnePostedElsewhereAppears)
{
    const QByteArray path = "/public/announcements/unit-1";
    // Served as 10:00, 10:05, 09:55, so neither this order nor its reverse happens to be newest
    // first.
    backend.on("GET", path,
               FakeAnswer::json(jsonText({announcement("ten", "2026-03-05T10:00:00Z"),
                                          announcement("five past", "2026-03-05T10:05:00Z", "  \t"),
                                          announcement("five to", "2026-03-05T09:55:00Z")})));
    LocationPublicAnnouncementsVM vm(QStringLiteral("unit-1"));
    // The constructor starts the load, and no answer can have been handled before the event loop
    // runs.
    EXPECT_TRUE(vm.qmlState().isLoading());
    ASSERT_TRUE(waitFor([&] { return vm.listState.value().hasData(); }));
    EXPECT_EQ(titlesOf(vm), (QStringList{"five past", "ten", "five to"}));
    // The list model follows, and a message of blanks is no message.
    ASSERT_EQ(vm.items()->rowCount(), 3);
    // Row 0 is "five past" with its blank message, row 1 is "ten" with the default "m".
    EXPECT_FALSE(vm.items()->data(vm.items()->index(0), PublicAnnouncementListModel::hasMessageRole).toBool());
    EXPECT_TRUE(vm.items()->data(vm.items()->index(1), PublicAnnouncementListModel::hasMessageRole).toBool());

    // Another client posts one: the server's list is loaded again when the
    // location's announcement topic tells of it.
    const QString topic = QStringLiteral("public/locations/3/unit-1");
    // A message published before the app has subscribed would be lost.
    ASSERT_TRUE(broker.waitForSubscription(topic));
    // Scripted before the message is published, because that message sets off the reload. Two of
    // the three old entries are missing here: a list of two rows proves that the server's answer
    // replaced the old list, while merging would have given four.
    backend.on("GET", path,
               FakeAnswer::json(jsonText({announcement("ten", "2026-03-05T10:00:00Z"),
                                          announcement("later", "2026-03-05T11:00:00Z")})));
    testsupport::MqttTestClient other;
    ASSERT_TRUE(other.connectAndWait(broker));
    ASSERT_TRUE(other.publishAndWait(topic, jsonText(MyNotificationDto{.id = "later",
                                                                       .time = *WireDateTime::parse("2026-03-05T11:00:00Z"),
                                                                       .title = "later",
                                                                       .type = NotificationType::simpletext,
                                                                       .locId = "unit-1",
                                                                       .loc = "Ward",
                                                                       .locType = LocationType::unit,
                                                                       .cat = "29"}
                                                                        .toJson())));
    ASSERT_TRUE(waitFor([&] { return vm.items()->rowCount() == 2; }));
    EXPECT_EQ(titlesOf(vm), (QStringList{"later", "ten"}));
    vm.dispose();
}

TEST_F(AnnouncementAndStatusVMTest, AFailedLoadShowsItsErrorAndRetryShowsProgressUntilTheAnswer)
{
    const QByteArray path = "/public/announcements/unit-1";
    backend.on("GET", path, FakeAnswer::text("down", 503));
    LocationPublicAnnouncementsVM vm(QStringLiteral("unit-1"));
    ASSERT_TRUE(waitFor([&] { return vm.qmlState().hasError(); }));
    EXPECT_EQ(vm.qmlState().statusCode(), 503);
    EXPECT_FALSE(vm.qmlState().hasData());

    // The delay keeps the answer away while the next lines look at the loading state.
    backend.on("GET", path, FakeAnswer::json("[]").after(300));
    vm.refresh();
    EXPECT_TRUE(vm.qmlState().isLoading());
    // The old error is dropped as soon as the retry starts, not when its answer comes.
    EXPECT_FALSE(vm.qmlState().hasError());
    ASSERT_TRUE(waitFor([&] { return vm.qmlState().hasData(); }));
    // An empty array is data: the view model is loaded and empty, with no error.
    EXPECT_TRUE(vm.isEmpty());
    vm.dispose();
}

// --- The new-announcement form ----------------------------------------------

TEST_F(AnnouncementAndStatusVMTest, TheFormPostsOneAnnouncementPerPressWithTheBodyTheConsumerExpects)
{
    // 300 ms leave time for the second press and the typing while the post is still running.
    backend.on("POST", postPath, FakeAnswer::statusOnly(200).after(300));
    CreatePublicAnnouncementVM vm(QStringLiteral("unit-1"));
    using B = CreatePublicAnnouncementVM::ButtonState;
    EXPECT_EQ(vm.buttonState.value(), B::disabled);
    vm.setMessage(QStringLiteral("Use the north lift"));
    vm.setTitle(QStringLiteral("  "));
    // There is a message, but a title of blanks counts as none.
    EXPECT_EQ(vm.buttonState.value(), B::disabled);
    vm.setTitle(QStringLiteral(" Lift "));
    EXPECT_EQ(vm.buttonState.value(), B::enabled);

    // Pressed twice, and typed into while the post runs: one post, and the
    // button stays busy until it ends.
    vm.onCreateClicked();
    EXPECT_EQ(vm.buttonState.value(), B::loading);
    // Editing must not set the button back to enabled while the post runs, or the second press
    // would send again.
    vm.setMessage(QStringLiteral("Use the north lift today"));
    vm.onCreateClicked();
    EXPECT_EQ(vm.buttonState.value(), B::loading);
    ASSERT_TRUE(waitFor([&] { return vm.buttonState.value() != B::loading; }));
    // The texts are still there after the post, so the button is ready for another one.
    EXPECT_EQ(vm.buttonState.value(), B::enabled);
    ASSERT_EQ(posted().size(), 1);

    const ordered_json body = posted().at(0);
    // The unused keys must be sent as null, not left out. ordered_json also compares the order of
    // the keys, so the list must stay in the order the body has.
    const ordered_json expectedMatch = {{"patientId", nullptr}, {"mrn", nullptr}, {"ssn", nullptr},
                                        {"alternateId", nullptr}, {"locationId", "unit-1"}, {"enterprise", nullptr},
                                        {"facilityName", nullptr}, {"unitName", nullptr}, {"roomName", nullptr},
                                        {"sectionName", nullptr}, {"firstName", nullptr}, {"lastName", nullptr},
                                        {"dateOfBirth", nullptr}};
    EXPECT_EQ(body["locationMatchDetails"], expectedMatch);
    // The blanks around the title count as little for the button as they do here for the text: it
    // is sent as typed.
    EXPECT_EQ(body["title"], " Lift ");
    // The text at the moment of the press, not the one typed while the post was running.
    EXPECT_EQ(body["message"], "Use the north lift");
    EXPECT_EQ(body["categoryId"], "29");
    // body is const, and operator[] on a const value must not be given a key that is missing, so
    // contains() is asked first.
    EXPECT_TRUE(body.contains("time") && body["time"].is_null());
    const QUuid first(QString::fromStdString(body["id"].get<std::string>()));
    // Random is version 4, an id made up from random bits.
    EXPECT_EQ(first.version(), QUuid::Random);

    // The same texts again carry a new id.
    RunningTask<NetworkResponse<void>> again(vm.createAnnouncement());
    ASSERT_TRUE(again.wait());
    EXPECT_TRUE(again->success);
    ASSERT_EQ(posted().size(), 2);
    EXPECT_NE(posted().at(1)["id"], body["id"]);
}

TEST_F(AnnouncementAndStatusVMTest, ABlankFormSendsNothingAndAFailedPostKeepsTheTextsAndSaysWhy)
{
    CreatePublicAnnouncementVM vm(QStringLiteral("unit-1"));
    vm.setTitle(QStringLiteral("Drill"));
    // With the message missing the form is refused before anything is sent, hence status 0. The
    // single post counted further down confirms it.
    RunningTask<NetworkResponse<void>> blank(vm.createAnnouncement());
    ASSERT_TRUE(blank.wait());
    EXPECT_FALSE(blank->success);
    EXPECT_EQ(blank->statusCode, 0);
    EXPECT_EQ(blank->error, QStringLiteral("Title or message is empty"));

    backend.on("POST", postPath, FakeAnswer::text("consumer down", 500));
    vm.setMessage(QStringLiteral("East wing at 14:00"));
    // Declared before the listener that writes to it, and the listener is cancelled at the end of
    // the test, before the list goes away.
    QList<SnackbarMessage> shown;
    auto listening = SnackBarMessageHelper::instance().onSnackbar().listen(
        [&](const SnackbarMessage &m) { shown << m; });
    vm.onCreateClicked();
    ASSERT_TRUE(waitFor([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(posted().size(), 1);
    EXPECT_EQ(vm.title(), QStringLiteral("Drill"));
    EXPECT_EQ(vm.message(), QStringLiteral("East wing at 14:00"));
    EXPECT_EQ(vm.buttonState.value(), CreatePublicAnnouncementVM::ButtonState::enabled);
    // The status code is in the text the user sees.
    EXPECT_TRUE(shown.at(0).message.contains(QStringLiteral("500"))) << shown.at(0).message.toStdString();
    listening.cancel();
}

// --- The system status ------------------------------------------------------

TEST_F(AnnouncementAndStatusVMTest, TheStatusFollowsTheBrokerGoingAndComingBack)
{
    SystemStatusViewVM vm;
    ASSERT_TRUE(waitFor([&] { return vm.qmlState().hasData(); }));
    // Subscribed and connected, nothing is listed as disconnected; the later steps are measured
    // against this.
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("conn_status")));
    EXPECT_EQ(vm.disconnectedServices(), QStringList());

    broker.stop();
    // Up to 15 s, since the client first has to notice the loss, and below has to connect again by
    // itself.
    ASSERT_TRUE(waitFor([&] { return vm.disconnectedServices() == QStringList{"mqtt"}; }, 15000));
    // The app knows just the address remembered in SetUp, so the broker has to come back at that
    // one.
    ASSERT_TRUE(broker.start());
    ASSERT_TRUE(waitFor([&] { return vm.disconnectedServices().isEmpty(); }, 15000));

    // A service the health monitor reports down joins it, and leaves again.
    testsupport::MqttTestClient monitor;
    ASSERT_TRUE(monitor.connectAndWait(broker));
    // The restarted broker must have the app's subscription before a report can reach it.
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("conn_status")));
    // Publishes one service's state as the health monitor would. The tests send 1 for down and 0
    // for up. The inner braces build an array with one object in it.
    auto report = [&](SystemServiceType service, int state) {
        return monitor.publishAndWait(
            QStringLiteral("conn_status"),
            jsonText({{"serviceStatuses", {{{"service", *WireEnum<SystemServiceType>::wireValue(service)},
                                            {"state", state}}}}}));
    };
    ASSERT_TRUE(report(SystemServiceType::unifiedconsumer, 1));
    ASSERT_TRUE(waitFor([&] { return vm.disconnectedServices() == QStringList{"unifiedconsumer"}; }));
    ASSERT_TRUE(report(SystemServiceType::unifiedconsumer, 0));
    ASSERT_TRUE(waitFor([&] { return vm.disconnectedServices().isEmpty(); }));
    vm.dispose();
}

// --- Code alerts ------------------------------------------------------------

ordered_json place(const std::string &id, const std::string &name)
{
    return {{"id", id}, {"name", name}};
}

// facilityId ties a unit to its facility. Rooms have no such link here, so the back end's answers
// decide which rooms belong to a choice.
ordered_json unitOf(const std::string &id, const std::string &facility, const std::string &name)
{
    return {{"id", id}, {"facilityId", facility}, {"name", name}};
}

// Without an enterprise the key is left out altogether, not sent as null. The roles are an empty
// array in every answer.
QByteArray topologyAnswer(const ordered_json &facilities, const ordered_json &units, const ordered_json &rooms,
                          bool withEnterprise = true)
{
    ordered_json t = {{"facilities", facilities}, {"units", units}, {"rooms", rooms}, {"roles", ordered_json::array()}};
    if (withEnterprise)
        t["enterprise"] = place("ent-1", "Riverside Health");
    return jsonText(t);
}

TEST_F(AnnouncementAndStatusVMTest, TheLocationChoiceNarrowsLevelByLevelAndTheAlertGoesToTheNarrowest)
{
    // A plain function pointer, so the default argument of array() is lost: all() would not
    // compile, and empty lists are written as ordered_json::array().
    const auto all = ordered_json::array;
    backend.on("GET", "/topology/my",
               FakeAnswer::json(topologyAnswer(all({place("f1", "North"), place("f2", "South")}),
                                               all({unitOf("u1", "f1", "Ward 1"), unitOf("u2", "f2", "Ward 2")}),
                                               all({place("r1", "101"), place("r2", "201")}))));
    // Delayed by 200 ms, so the emptied lists can be seen before the answer comes.
    backend.on("GET", "/topology/myfacility/f2",
               FakeAnswer::json(topologyAnswer(all({place("f2", "South")}), all({unitOf("u2", "f2", "Ward 2")}),
                                               all({place("r2", "201")})))
                   .after(200));
    // Adds r3 to the rooms, so a room list of two entries shows that the unit's answer has
    // arrived.
    backend.on("GET", "/topology/myunit/u2",
               FakeAnswer::json(topologyAnswer(ordered_json::array(), all({unitOf("u2", "f2", "Ward 2")}),
                                               all({place("r2", "201"), place("r3", "202")}))));
    backend.on("POST", postPath, FakeAnswer::statusOnly(200));
    CreateCodeAlertVM vm;
    using B = CreateCodeAlertVM::ButtonState;
    ASSERT_TRUE(waitFor([&] { return vm.qmlLocationState().hasData(); }));
    EXPECT_EQ(vm.facilityNames(), (QStringList{"North", "South"}));
    EXPECT_EQ(vm.unitNames(), (QStringList{"Ward 1", "Ward 2"}));
    EXPECT_EQ(vm.roomNames(), (QStringList{"101", "201"}));
    // With two facilities none is chosen in advance, and the location is the enterprise as a
    // whole.
    EXPECT_EQ(vm.selectedFacilityName(), QString());
    EXPECT_EQ(vm.selectedLocationName(), QStringLiteral("Riverside Health"));
    // There is a location already, but no code has been chosen.
    EXPECT_EQ(vm.buttonState.value(), B::disabled);

    // A facility: the lower lists are empty until its answer, which
    // preselects nothing even where one entry remains.
    vm.selectFacilityAt(1);
    EXPECT_EQ(vm.selectedFacilityName(), QStringLiteral("South"));
    EXPECT_EQ(vm.unitNames(), QStringList());
    EXPECT_EQ(vm.roomNames(), QStringList());
    // Waits for the units to come back, since the choice has emptied them.
    ASSERT_TRUE(waitFor([&] { return !vm.unitNames().isEmpty(); }));
    EXPECT_EQ(vm.unitNames(), (QStringList{"Ward 2"}));
    EXPECT_EQ(vm.roomNames(), (QStringList{"201"}));
    EXPECT_EQ(vm.selectedUnitName(), QString());
    // The same facility again asks for nothing.
    vm.selectFacilityAt(1);
    // A second fetch would also empty the unit list again.
    EXPECT_EQ(backend.count("GET", "/topology/myfacility/f2"), 1);

    vm.selectUnitAt(0);
    ASSERT_TRUE(waitFor([&] { return vm.roomNames().size() == 2; }));
    // Counts every request so far: choosing a room and a code must not add one, because there is
    // no level below a room to load.
    const int fetches = int(backend.requests().size());
    vm.selectRoomAt(1);
    // Index 1 of the unit's answer, which is r3; the post below must name that id.
    EXPECT_EQ(vm.selectedRoomName(), QStringLiteral("202"));
    vm.selectCodeAt(3); // code blue
    EXPECT_EQ(vm.buttonState.value(), B::enabled);
    EXPECT_EQ(vm.confirmationText(), QStringLiteral("Create Code Blue alert for 202?"));
    EXPECT_EQ(int(backend.requests().size()), fetches);

    // Posted, the button stays busy: the form closes.
    RunningTask<NetworkResponse<void>> created(vm.createCodeAlert());
    // A code chosen while the post runs: the line names the one posted.
    vm.selectCodeAt(2);
    EXPECT_EQ(vm.confirmationText(), QStringLiteral("Create Code Blue alert for 202?"));
    ASSERT_TRUE(created.wait());
    EXPECT_TRUE(created->success);
    // Success does not free the button, unlike the announcement form, where it is enabled again.
    EXPECT_EQ(vm.buttonState.value(), B::loading);
    ASSERT_EQ(posted().size(), 1);
    const ordered_json body = posted().at(0);
    // Facility, unit and room are chosen, and the id sent is that of the room.
    EXPECT_EQ(body["locationMatchDetails"]["locationId"], "r3");
    EXPECT_EQ(body["title"], "Code Blue");
    EXPECT_EQ(body["categoryId"], "19");
    // Null, because no message was typed. A text typed and erased is sent as "" instead, as the
    // next test shows.
    EXPECT_TRUE(body["message"].is_null());
    EXPECT_TRUE(body["time"].is_null());
    EXPECT_EQ(QUuid(QString::fromStdString(body["id"].get<std::string>())).version(), QUuid::Random);
    vm.dispose();
}

TEST_F(AnnouncementAndStatusVMTest, OneEntryPerLevelIsChosenAtOnceAndAFailedPostLetsTheUserTryAgain)
{
    // Set before the view model is made and kept for the whole test, because the posted title is
    // taken from these strings too.
    testsupport::ScopedAppStrings spanish(std::make_shared<AppStringsEs>());
    const auto all = ordered_json::array;
    backend.on("GET", "/topology/my",
               FakeAnswer::json(topologyAnswer(all({place("f1", "North")}), all({unitOf("u1", "f1", "Ward 1")}),
                                               all({place("r1", "101")}))));
    backend.on("POST", postPath, FakeAnswer::text("no", 500));
    CreateCodeAlertVM vm;
    ASSERT_TRUE(waitFor([&] { return vm.qmlLocationState().hasData(); }));
    // One entry on each level of the first answer is chosen at once. The test before shows the
    // difference: there the single unit came with the answer to a chosen facility and was left
    // unchosen.
    EXPECT_EQ(vm.selectedFacilityName(), QStringLiteral("North"));
    EXPECT_EQ(vm.selectedUnitName(), QStringLiteral("Ward 1"));
    EXPECT_EQ(vm.selectedRoomName(), QStringLiteral("101"));
    vm.selectCodeAt(0); // code black
    // The message is set and then cleared so that it differs from one never touched.
    vm.setMessage(QStringLiteral("typed"));
    vm.setMessage(QString());
    EXPECT_EQ(vm.confirmationText(), QStringLiteral("¿Crear alerta Código Negro para 101?"));

    RunningTask<NetworkResponse<void>> failed(vm.createCodeAlert());
    ASSERT_TRUE(failed.wait());
    EXPECT_FALSE(failed->success);
    EXPECT_EQ(failed->statusCode, 500);
    // A failure frees the button and keeps the room, so the user can press again without choosing
    // anew.
    EXPECT_EQ(vm.buttonState.value(), CreateCodeAlertVM::ButtonState::enabled);
    EXPECT_EQ(vm.selectedRoomName(), QStringLiteral("101"));
    ASSERT_EQ(posted().size(), 1);
    // The title goes out in the user's language, while the category is a fixed number for the
    // code.
    EXPECT_EQ(posted().at(0)["title"], "Código Negro");
    EXPECT_EQ(posted().at(0)["categoryId"], "26");
    // Typed and erased: an empty text, not null.
    EXPECT_EQ(posted().at(0)["message"], "");
    EXPECT_EQ(posted().at(0)["locationMatchDetails"]["locationId"], "r1");
    vm.dispose();
}

TEST_F(AnnouncementAndStatusVMTest, WithoutAnyLocationTheButtonStillEnablesAndCreatingSaysSelectALocation)
{
    // No lists and no enterprise, so not even the widest location is left to choose.
    backend.on("GET", "/topology/my",
               FakeAnswer::json(topologyAnswer(ordered_json::array(), ordered_json::array(), ordered_json::array(),
                                               false)));
    CreateCodeAlertVM vm;
    ASSERT_TRUE(waitFor([&] { return vm.qmlLocationState().hasData(); }));
    EXPECT_TRUE(vm.noAccess());
    // No location at all is nullopt, whereas a level with nothing chosen has an empty name, as in
    // the tests above.
    EXPECT_EQ(vm.selectedLocationName(), std::nullopt);
    vm.selectCodeAt(5);
    // The button depends on the code alone; the missing location is found when the alert is
    // created.
    EXPECT_EQ(vm.buttonState.value(), CreateCodeAlertVM::ButtonState::enabled);
    EXPECT_EQ(vm.confirmationText(), QString());
    RunningTask<NetworkResponse<void>> created(vm.createCodeAlert());
    ASSERT_TRUE(created.wait());
    EXPECT_FALSE(created->success);
    // Status 0 means that it was refused before sending, and posted() below is empty.
    EXPECT_EQ(created->statusCode, 0);
    EXPECT_EQ(created->error, QStringLiteral("Please select a valid location"));
    EXPECT_EQ(vm.buttonState.value(), CreateCodeAlertVM::ButtonState::enabled);
    EXPECT_TRUE(posted().isEmpty());
    vm.dispose();
}

TEST_F(AnnouncementAndStatusVMTest, AFailedFetchDropsTheChoiceAndRetryStartsFromTheWholeTopology)
{
    const auto all = ordered_json::array;
    backend.on("GET", "/topology/my",
               FakeAnswer::json(topologyAnswer(all({place("f1", "North"), place("f2", "South")}), ordered_json::array(), ordered_json::array())));
    backend.on("GET", "/topology/myfacility/f1", FakeAnswer::text("gone", 502));
    CreateCodeAlertVM vm;
    ASSERT_TRUE(waitFor([&] { return vm.qmlLocationState().hasData(); }));
    // The code is chosen first, so the button would be enabled and the failing fetch is what
    // disables it.
    vm.selectCodeAt(1);
    vm.selectFacilityAt(0);
    ASSERT_TRUE(waitFor([&] { return vm.qmlLocationState().hasError(); }));
    EXPECT_EQ(vm.qmlLocationState().statusCode(), 502);
    EXPECT_EQ(vm.buttonState.value(), CreateCodeAlertVM::ButtonState::disabled);

    // The retry asks for the whole topology again and not for the facility that failed, as the
    // count of 2 below shows.
    vm.refreshLocationSelection();
    EXPECT_TRUE(vm.qmlLocationState().isLoading());
    ASSERT_TRUE(waitFor([&] { return vm.qmlLocationState().hasData(); }));
    // The facility that failed is no longer chosen, while both can be picked again.
    EXPECT_EQ(vm.selectedFacilityName(), QString());
    EXPECT_EQ(vm.facilityNames(), (QStringList{"North", "South"}));
    EXPECT_EQ(backend.count("GET", "/topology/my"), 2);
    vm.dispose();
}

TEST_F(AnnouncementAndStatusVMTest, OnlyTheNewestChoicesAnswerIsShown)
{
    const auto all = ordered_json::array;
    backend.on("GET", "/topology/my",
               FakeAnswer::json(topologyAnswer(all({place("f1", "North"), place("f2", "South")}), ordered_json::array(), ordered_json::array())));
    // 400 ms late, yet well within the 600 ms that the test waits at its end, so this answer does
    // arrive.
    backend.on("GET", "/topology/myfacility/f1",
               FakeAnswer::json(topologyAnswer(ordered_json::array(), all({unitOf("u1", "f1", "Ward 1")}), ordered_json::array())).after(400));
    backend.on("GET", "/topology/myfacility/f2",
               FakeAnswer::json(topologyAnswer(ordered_json::array(), all({unitOf("u2", "f2", "Ward 2")}), ordered_json::array())));
    CreateCodeAlertVM vm;
    ASSERT_TRUE(waitFor([&] { return vm.qmlLocationState().hasData(); }));
    // Both choices are made without running the event loop in between, so the second is made
    // before the first can have been answered.
    vm.selectFacilityAt(0);
    vm.selectFacilityAt(1);
    // Makes sure that the older request really went out; without it there would be no late answer
    // to ignore.
    ASSERT_TRUE(waitFor([&] { return backend.count("GET", "/topology/myfacility/f1") == 1; }));
    ASSERT_TRUE(waitFor([&] { return !vm.unitNames().isEmpty(); }));
    // The slower, older answer comes later and changes nothing.
    waitFor([] { return false; }, 600);
    // The answer for f1 would have brought "Ward 1" into the units.
    EXPECT_EQ(vm.selectedFacilityName(), QStringLiteral("South"));
    EXPECT_EQ(vm.unitNames(), (QStringList{"Ward 2"}));
    vm.dispose();
}

} // namespace
