/*
 * Runs the dashboard, topology, room and notification view models against a scripted world. A test
 * sets the world's data, queues a delay or failure for a request, and then acts as the user or
 * publishes a message as another client would. The view models meet in two repositories that cover
 * many locations, so a load for one location can disturb a screen showing another, and much of the
 * code checks where that influence must stop. Checks made right after a call concern what changes
 * at once; whatever depends on an answer goes through waitFor. Screens are disposed at the end of
 * each test, which gives back their references on locations.
 */
#include "app/messages/SnackBarMessageHelper.h"
#include "repositories/MultipleLocationNotificationsRepo.h"
#include "repositories/MultipleLocationPatientAssignmentRepo.h"
#include "repositories/UserSubscriptionsRepo.h"
#include "screens/homedashboard/HomeDashboardVM.h"
#include "screens/homedashboard/LocationDashboardItemVM.h"
#include "screens/locationnotifications/LocationActiveNotificationsVM.h"
#include "screens/mytopology/MyTopologyListVM.h"
#include "screens/roomdetails/RoomDetailsVM.h"
#include "screens/roomdetails/RoomPatientDetailsVM.h"
#include "support/AwaitTask.h"
#include "support/EventLoopFlush.h"
#include "support/HeldRepo.h"
#include "support/LocationWorld.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>

namespace {

using nlohmann::ordered_json;
using testsupport::HeldRepo;
using testsupport::LocationWorld;
using testsupport::waitFor;

const QString r1 = QStringLiteral("r1");

// Starts a fresh world for each test and holds both shared repositories for as long as the test
// runs, so that tests can read reference counts and add or remove locations without going through
// a screen.
class LocationScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The topology is chosen before the world starts. A failed start ends SetUp with a fatal
        // failure, and the test body is then not run, so the tests can dereference the two
        // optionals without checking them.
        world.useSmallTopology();
        ASSERT_TRUE(world.start()) << world.errorText().toStdString();
        // The optionals put off acquiring the repositories until the world is running; plain
        // members would acquire them while the fixture is being constructed.
        notifications.emplace(MultipleLocationNotificationsRepo::acquire());
        assignments.emplace(MultipleLocationPatientAssignmentRepo::acquire());
    }

    QStringList rowIds(HomeDashboardVM &vm) const
    {
        QStringList out;
        for (const LocationItemModel &m : vm.listManager.visibleItems())
            out << m.id;
        return out;
    }
    QStringList itemIds(MyTopologyListVM &vm) const
    {
        QStringList out;
        for (const auto &m : vm.listManager.visibleItems())
            out << m.id;
        return out;
    }
    // The user's subscriptions as the server has them from now on, loaded
    // into the repository that the session already holds.
    void subscribe(QList<std::tuple<QString, QString, bool>> list)
    {
        // The server's list is replaced before the refresh, so the request reads the new one. The
        // wait compares sizes: after a call with two entries it ends once the repository holds
        // two.
        world.subscriptions = std::move(list);
        HeldRepo<UserSubscriptionsRepo> repo(UserSubscriptionsRepo::acquire());
        repo->refreshData();
        ASSERT_TRUE(waitFor([&] {
            const auto &data = repo->subscriptionsState.state().data();
            return data && data->size() == world.subscriptions.size();
        }));
    }

    int notificationRefs(const QString &id) const { return (*notifications)->referenceCountOf(id); }
    int patientRefs(const QString &id) const { return (*assignments)->referenceCountOf(id); }

    // Every record the program logged, as one text.
    QString everythingLogged() const
    {
        // Arguments are joined to their messages, so a value is found whether it was written into
        // the text or passed as an argument. Error records are included as well.
        QString all;
        for (const auto &r : world.env.logger->records)
            all += r.message + QLatin1Char(' ') + r.messageArgs.join(QLatin1Char(' ')) + QLatin1Char('\n');
        for (const auto &e : world.env.logger->errors)
            all += e.error + QLatin1Char(' ') + e.message.value_or(QString()) + QLatin1Char(' ')
                + e.messageArgs.join(QLatin1Char(' ')) + QLatin1Char('\n');
        return all;
    }

    // Declared before the repositories and so destroyed after them: they are released while the
    // world still exists.
    LocationWorld world;
    // Held by the test, so the counts can be read after the screens closed.
    std::optional<HeldRepo<MultipleLocationNotificationsRepo>> notifications;
    std::optional<HeldRepo<MultipleLocationPatientAssignmentRepo>> assignments;
};

// --- Home dashboard and my topology -------------------------------------------

TEST_F(LocationScreens, ARoleSwitchedOnInTheTopologyAppearsOnTheDashboardAndClosingReleasesEveryLocation)
{
    // Two roles at one room: one row, two references on it.
    subscribe({{r1, QStringLiteral("u1-nurse"), true}, {r1, QStringLiteral("r1-extra"), true}});
    auto dashboard = std::make_unique<HomeDashboardVM>();
    ASSERT_TRUE(waitFor([&] { return rowIds(*dashboard) == QStringList{r1}; }));
    EXPECT_EQ(notificationRefs(r1), 2);
    EXPECT_EQ(patientRefs(r1), 2);
    LocationDashboardItemVM *row = dashboard->createItemVM(r1);
    // The row's view model holds a reference of its own on top of the dashboard's two, 2 + 1 = 3.
    // It has to be disposed along with the dashboard for the count to reach 0.
    EXPECT_EQ(notificationRefs(r1), 3);

    auto topology = std::make_unique<MyTopologyListVM>(std::nullopt, false, std::nullopt);
    // One enterprise, one facility, one unit and three rooms make the six rows.
    ASSERT_TRUE(waitFor([&] { return itemIds(*topology).size() == 6; }));
    EXPECT_FALSE(topology->isSelected(QStringLiteral("u1"), QStringLiteral("u1-charge")));
    // Holds the answer back long enough for the pending state and the second tap to fall before
    // it.
    world.delays["PATCH /subscriptions/add"] = {300};
    topology->toggleRole(QStringLiteral("u1"), QStringLiteral("u1-charge"), false);
    EXPECT_TRUE(topology->isPending(QStringLiteral("u1"), QStringLiteral("u1-charge")));
    // A second tap while the first is on its way sends nothing.
    topology->toggleRole(QStringLiteral("u1"), QStringLiteral("u1-charge"), false);
    // The unit comes first although the room was there before it, so rows are not in order of
    // arrival.
    ASSERT_TRUE(waitFor([&] { return rowIds(*dashboard) == (QStringList{QStringLiteral("u1"), r1}); }));
    EXPECT_TRUE(topology->isSelected(QStringLiteral("u1"), QStringLiteral("u1-charge")));
    EXPECT_FALSE(topology->isPending(QStringLiteral("u1"), QStringLiteral("u1-charge")));
    EXPECT_EQ(world.count("PATCH", "/subscriptions/add"), 1);
    // Both sides are ordered JSON, so the order of the keys is compared along with their values.
    EXPECT_EQ(world.bodies("PATCH", "/subscriptions/add").value(0),
              ordered_json::parse(R"({"subscriptions":[{"locationId":"u1","roleId":"u1-charge","isRoomOrLowerLevel":false}]})"));
    EXPECT_EQ(notificationRefs(QStringLiteral("u1")), 1);

    // A change made elsewhere comes on the user's topic.
    ASSERT_TRUE(world.publish(LocationWorld::subscriptionTopic(),
                              {{"type", 0}, {"subscriptions", {{{"locationId", "f1"}, {"roleId", "f1-nurse"}}}}}));
    ASSERT_TRUE(waitFor([&] { return rowIds(*dashboard).contains(QStringLiteral("f1")); }));
    // The facility was added last and still goes to the top, above the unit and the room.
    EXPECT_EQ(rowIds(*dashboard).first(), QStringLiteral("f1"));

    row->dispose();
    topology->dispose();
    dashboard->dispose();
    // Covers the three ways a location got its references: the first subscriptions, the tap in the
    // topology and the published message.
    for (const QString &id : {r1, QStringLiteral("u1"), QStringLiteral("f1")}) {
        EXPECT_EQ(notificationRefs(id), 0) << id.toStdString();
        EXPECT_EQ(patientRefs(id), 0) << id.toStdString();
    }
}

TEST_F(LocationScreens, TheDashboardKeepsTheLatestStartedTopologyAnswer)
{
    subscribe({{r1, QStringLiteral("u1-nurse"), true}});
    // The first topology answer comes after the second.
    world.delays["POST /topology/myassign"] = {800};
    HomeDashboardVM dashboard;
    // The first request must have been received, and have taken the delay, before the message
    // causes the second one. Otherwise the two answers would not change places.
    ASSERT_TRUE(waitFor([&] { return world.count("POST", "/topology/myassign") == 1; }));
    ASSERT_TRUE(world.publish(LocationWorld::subscriptionTopic(),
                              {{"type", 0}, {"subscriptions", {{{"locationId", "r2"}, {"roleId", "u1-nurse"}}}}}));
    ASSERT_TRUE(waitFor([&] { return rowIds(dashboard) == (QStringList{r1, QStringLiteral("r2")}); }));
    // The late answer, for r1 alone, changes nothing.
    QTest::qWait(1000);
    EXPECT_EQ(rowIds(dashboard), (QStringList{r1, QStringLiteral("r2")}));
    // The rows alone would not show whether the late answer had changed the registrations. Both
    // locations must still be registered, and r2 must still have its one reference.
    EXPECT_EQ(dashboard.registeredLocationIds().size(), 2);
    EXPECT_EQ(notificationRefs(QStringLiteral("r2")), 1);
}

TEST_F(LocationScreens, ADashboardRowCountsItsNotificationsLiveAndShowsThePatient)
{
    subscribe({{r1, QStringLiteral("u1-nurse"), true}});
    // With 1 and 3 as their last arguments both items count as active and as handled, so the row
    // starts with a count of 2 and everything handled.
    world.notifications[r1] = {LocationWorld::listItem(QStringLiteral("n1"), r1, 1),
                               LocationWorld::listItem(QStringLiteral("n2"), r1, 3)};
    // The first name is a single blank. The row must show "Doe" with no space before it.
    world.patients = {LocationWorld::patient(QStringLiteral("p1"), r1, QStringLiteral(" "), QStringLiteral("Doe"))};
    HomeDashboardVM dashboard;
    // The text after the condition tells apart a failed list, a topology request that was never
    // sent and subscriptions that were not loaded.
    ASSERT_TRUE(waitFor([&] { return rowIds(dashboard) == QStringList{r1}; }))
        << rowIds(dashboard).join(',').toStdString() << " state err " << dashboard.listState().statusCode()
        << " requests " << world.count("POST", "/topology/myassign") << " subs " << world.count("GET", "/subscriptions");
    LocationDashboardItemVM *row = dashboard.createItemVM(r1);
    ASSERT_TRUE(waitFor([&] { return row->activeCount() == 2; }));
    EXPECT_TRUE(row->allHandled());
    ASSERT_TRUE(waitFor([&] { return row->patientNameValue() == QVariant(QStringLiteral("Doe")); }));

    // One of them reset to pending: no longer all handled.
    const ordered_json reset = {{"id", "n1"}, {"status", 17}, {"time", "2026-01-01T00:00:00Z"},
                                {"source", 2}, {"sourceId", "x"}};
    world.publish(QStringLiteral("api/locations/r1/notification/update"), reset);
    ASSERT_TRUE(waitFor([&] { return !row->allHandled(); }));
    // The update changes n1 where it is: the item is neither removed nor counted twice.
    EXPECT_EQ(row->activeCount(), 2);

    // A discharge elsewhere takes the patient's name off the row.
    world.patients.clear();
    ASSERT_TRUE(world.publishPatientChange(r1, QStringLiteral("p1"), 1));
    ASSERT_TRUE(waitFor([&] { return row->patientNameValue().isNull(); }));
}

TEST_F(LocationScreens, ClearingAssignmentsIsBusyUntilTheAnswerAndAFailureKeepsTheRows)
{
    subscribe({{r1, QStringLiteral("u1-nurse"), true}});
    HomeDashboardVM dashboard;
    ASSERT_TRUE(waitFor([&] { return rowIds(dashboard) == QStringList{r1}; }));
    // The failure and the delay each have one entry, so both apply to the first clear request and
    // neither to the one sent further down.
    world.failures["PATCH /subscriptions/clear"] = {500};
    world.delays["PATCH /subscriptions/clear"] = {300};
    dashboard.clearAssignments();
    EXPECT_TRUE(dashboard.isClearing());
    // A call made while the first is still running is ignored, which is why the count below is 1.
    dashboard.clearAssignments();
    ASSERT_TRUE(waitFor([&] { return !dashboard.isClearing(); }));
    EXPECT_EQ(world.count("PATCH", "/subscriptions/clear"), 1);
    EXPECT_EQ(rowIds(dashboard), QStringList{r1});

    dashboard.clearAssignments();
    // An empty list alone could also mean loading or an error. Asking for data as well proves that
    // the dashboard loaded and found nothing.
    ASSERT_TRUE(waitFor([&] { return dashboard.listState().hasData() && rowIds(dashboard).isEmpty(); }));
    EXPECT_EQ(notificationRefs(r1), 0);
}

TEST_F(LocationScreens, TopologyLevelsRolesAndTaps)
{
    MyTopologyListVM topology(std::nullopt, false, std::nullopt);
    ASSERT_TRUE(waitFor([&] { return topology.listState().hasData(); }));
    // Returns a copy, so an item stays usable after the list is rebuilt. The id must be in the
    // list, because the result is dereferenced without a check.
    auto item = [&](const char *id) {
        return *topology.listManager.firstWhereOrNull(
            [&](const MyTopologyListItemModel &m) { return m.id == QLatin1String(id); });
    };
    auto roleIds = [](const MyTopologyListItemModel &m) {
        QStringList out;
        for (const RoleDto &r : *m.roles)
            out << QString::fromStdString(r.id);
        return out;
    };
    // One facility and one unit: neither is tappable; rooms are.
    EXPECT_EQ(itemIds(topology), (QStringList{"e1", "f1", "u1", "r1", "r2", "r3"}));
    EXPECT_FALSE(item("e1").isTappable);
    EXPECT_FALSE(item("f1").isTappable);
    EXPECT_FALSE(item("u1").isTappable);
    EXPECT_TRUE(item("r2").isTappable);
    // The unit's room role shows under every room and not under the unit.
    EXPECT_EQ(roleIds(item("u1")), QStringList{"u1-charge"});
    EXPECT_EQ(roleIds(item("r3")), QStringList{"u1-nurse"});
    EXPECT_EQ(roleIds(item("f1")), QStringList{"f1-nurse"});

    // Works on a copy given straight to the view model. The world's own topology stays small, and
    // the view models created further down still load that one.
    TopologyDto two = world.topology;
    two.facilities.push_back(FacilityDto{.id = "f2", .name = "Annex"});
    two.units.push_back(UnitDto{.id = "u2", .facilityId = "f2", .name = "Ward 10"});
    two.units.push_back(UnitDto{.id = "u3", .facilityId = "f2", .name = "Ward 2"});
    // A role of type room that belongs to the second unit. None of the rooms may list it, since
    // they show the first unit's room roles.
    two.roles.push_back(RoleDto{.id = "u2-room", .name = "Bed", .idOfLocation = "u2", .type = TopologyLocationType::room});
    two.rooms.push_back(RoomDto{.id = "r10", .name = "Room 10"});
    topology.applyTopology(two);
    // A second facility and further units give the user something to choose between, so rows that
    // were not tappable above become so.
    EXPECT_TRUE(item("f1").isTappable);
    EXPECT_TRUE(item("u2").isTappable);
    // Natural order; the second unit's room roles show nowhere.
    EXPECT_EQ(itemIds(topology), (QStringList{"e1", "f2", "f1", "u1", "u3", "u2", "r1", "r2", "r3", "r10"}));
    // The added room has no roles of its own, yet it gets the first unit's room role like the
    // rooms before it.
    EXPECT_EQ(roleIds(item("r10")), QStringList{"u1-nurse"});

    MyTopologyListVM config(std::nullopt, true, std::nullopt);
    ASSERT_TRUE(waitFor([&] { return config.listState().hasData(); }));
    // Exactly one request: the configuration list loads from this path, and the ordinary list
    // above did not.
    EXPECT_EQ(world.count("GET", "/topology/settings"), 1);
    // In configuration mode every level is tappable.
    for (const auto &m : config.listManager.visibleItems())
        EXPECT_TRUE(m.isTappable) << m.id.toStdString();

    MyTopologyListVM unit(std::nullopt, false, QStringLiteral("u1"));
    ASSERT_TRUE(waitFor([&] { return unit.listState().hasData(); }));
    EXPECT_EQ(world.count("GET", "/topology/myunit/u1"), 1);
    // The drill-down leaves out the level above its unit, so the facility is missing although the
    // full list has it.
    EXPECT_FALSE(itemIds(unit).contains(QStringLiteral("f1")));
    config.dispose();
    unit.dispose();
    topology.dispose();
}

// A large topology: every room shows the first unit's room roles, held
// once for all rooms; a copy per room took gigabytes.
TEST_F(LocationScreens, ManyRoomsHoldTheirRoomRolesOnce)
{
    // The 100 added roles belong to the first unit and have type room. With the one it already
    // has, each room shows 101.
    TopologyDto large = world.topology;
    for (int i = 0; i < 100; ++i)
        large.roles.push_back(RoleDto{.id = "room-role-" + std::to_string(i), .name = "Bed " + std::to_string(i),
                                      .idOfLocation = "u1", .type = TopologyLocationType::room});
    for (int i = 0; i < 10000; ++i)
        large.rooms.push_back(RoomDto{.id = "big-" + std::to_string(i), .name = "Room " + std::to_string(i)});
    MyTopologyListVM topology(std::nullopt, false, std::nullopt);
    ASSERT_TRUE(waitFor([&] { return topology.listState().hasData(); }));
    // Taken after the first load, so the difference counts what applying the large topology adds
    // and not the cost of starting up. uordblks is the number of bytes malloc currently has handed
    // out.
    const std::size_t before = mallinfo2().uordblks;
    topology.applyTopology(large);
    // The limit below is 48 << 20 = 50,331,648 bytes, about 5,000 for each of 10,000 rooms. A copy
    // per room would mean 101 * 10,000 = 1,010,000 roles, leaving fewer than 50 bytes for each,
    // which is less than their strings take.
    const std::size_t held = mallinfo2().uordblks - before;
    int rooms = 0;
    for (const MyTopologyListItemModel &m : topology.listManager.visibleItems())
        rooms += m.type == MyTopologyLocationType::room;
    // The 10,000 added rooms and the three of the small topology.
    EXPECT_EQ(rooms, 10003);
    // The rooms' own ids and names, not 101 roles times 10,000 rooms.
    EXPECT_LT(held, std::size_t(48) << 20) << held;
    topology.dispose();
}

// --- Room details and patient admission ---------------------------------------

TEST_F(LocationScreens, APatientAdmittedElsewhereAppearsInTheOpenRoomWithoutTakingUnsavedEdits)
{
    RoomDetailsVM room(r1, QStringLiteral("Room 1"));
    // The tab belongs to the room: it is not disposed separately, and disposing the room also
    // gives back the tab's reference.
    RoomPatientDetailsVM &tab = *room.patientDetails();
    ASSERT_TRUE(waitFor([&] { return tab.admitState() == int(ButtonState::enabled); }));
    EXPECT_EQ(tab.updateState(), int(ButtonState::hidden));
    EXPECT_EQ(tab.dischargeState(), int(ButtonState::hidden));
    // One reference from the room and one from its tab, so both follow the same location in the
    // repository.
    EXPECT_EQ(patientRefs(r1), 2);

    // The world's patients change before the message is published. The message is given just the
    // room, the patient's id and the kind of change, so the name has to come from this list.
    world.patients = {LocationWorld::patient(QStringLiteral("p7"), r1, QStringLiteral("Jane"), QStringLiteral("Doe"))};
    ASSERT_TRUE(world.publishPatientChange(r1, QStringLiteral("p7"), 0));
    ASSERT_TRUE(waitFor([&] { return room.patientNameValue() == QVariant(QStringLiteral("Jane Doe")); }));
    EXPECT_EQ(tab.lastName(), QStringLiteral("Doe"));
    EXPECT_EQ(tab.admitState(), int(ButtonState::hidden));
    // Update is shown because there is a patient, but disabled because the form still equals what
    // is stored.
    EXPECT_EQ(tab.updateState(), int(ButtonState::disabled));
    EXPECT_EQ(tab.dischargeState(), int(ButtonState::enabled));

    // An edit enables Update; undoing it disables it again.
    tab.setField(QStringLiteral("mrn"), QStringLiteral("4"));
    EXPECT_EQ(tab.updateState(), int(ButtonState::enabled));
    // The field was empty when the patient was loaded, so clearing it makes the form equal to the
    // stored details again. The state follows from that comparison and not from whether a field
    // was ever touched.
    tab.setField(QStringLiteral("mrn"), QString());
    EXPECT_EQ(tab.updateState(), int(ButtonState::disabled));

    // A change elsewhere while the user edits keeps the edits, and the
    // fields not edited take the change.
    tab.setField(QStringLiteral("firstName"), QStringLiteral("Janet"));
    // Remembered to show that merging a change into the form does not count as a new form.
    const int generation = tab.formGeneration();
    world.patients[0].patientDetails.lastName = "Roe";
    ASSERT_TRUE(world.publishPatientChange(r1, QStringLiteral("p7"), 2));
    // The stored details are awaited first, so the checks below look at the form after the change
    // has reached it.
    ASSERT_TRUE(waitFor([&] { return tab.storedDetails().lastName == QStringLiteral("Roe"); }));
    EXPECT_EQ(tab.firstName(), QStringLiteral("Janet"));
    EXPECT_EQ(tab.lastName(), QStringLiteral("Roe"));
    EXPECT_EQ(tab.formGeneration(), generation);
    // The typed "Janet" still differs from the stored "Jane", so there is something left to save.
    EXPECT_EQ(tab.updateState(), int(ButtonState::enabled));

    // A discharge elsewhere empties the form, edits or not.
    world.patients.clear();
    ASSERT_TRUE(world.publishPatientChange(r1, QStringLiteral("p7"), 1));
    ASSERT_TRUE(waitFor([&] { return tab.admitState() == int(ButtonState::enabled); }));
    EXPECT_EQ(tab.firstName(), QString());
    EXPECT_TRUE(room.patientNameValue().isNull());

    room.dispose();
    // Both references are gone after one call, the room's and the tab's.
    EXPECT_EQ(patientRefs(r1), 0);
}

TEST_F(LocationScreens, AReportOfAnotherPatientReplacesTheEditedFormAndSaysSo)
{
    QStringList messages;
    auto listening = SnackBarMessageHelper::instance().onSnackbar().listen(
        [&](const SnackbarMessage &m) { messages.append(m.message); });
    world.patients = {LocationWorld::patient(QStringLiteral("p7"), r1, QStringLiteral("Jane"), QStringLiteral("Doe"))};
    RoomPatientDetailsVM tab(r1);
    ASSERT_TRUE(waitFor([&] { return tab.dischargeState() == int(ButtonState::enabled); }));

    // Edits of Jane Doe; meanwhile she leaves and Ana Ruiz comes in.
    tab.setField(QStringLiteral("firstName"), QStringLiteral("Janet"));
    world.patients = {LocationWorld::patient(QStringLiteral("p8"), r1, QStringLiteral("Ana"), QStringLiteral("Ruiz"))};
    ASSERT_TRUE(world.publishPatientChange(r1, QStringLiteral("p8"), 0));
    // The patient's id decides what happens to the edits. With the same id the change is merged
    // around them; with a new id, as here, the form is replaced, so one patient's edits cannot be
    // saved to another.
    ASSERT_TRUE(waitFor([&] { return tab.storedDetails().id == QStringLiteral("p8"); }));
    EXPECT_EQ(tab.firstName(), QStringLiteral("Ana"));
    EXPECT_EQ(tab.lastName(), QStringLiteral("Ruiz"));
    // The typed name went with the former patient, so nothing is left to update.
    EXPECT_EQ(tab.updateState(), int(ButtonState::disabled));
    const QString told = QStringLiteral("Another patient is now in this room; the form shows that patient");
    ASSERT_TRUE(waitFor([&] { return messages.contains(told); }));
    // Discharge acts on the patient the form shows.
    auto discharged = testsupport::awaitTask(tab.dischargePatient());
    ASSERT_TRUE(discharged && discharged->success);
    // The path carries p8, the patient now in the form, and not p7, whom the user had started to
    // edit.
    EXPECT_EQ(world.backend.requestsTo("DELETE", "/patient/p8/assignment").size(), 1);

    // A new patient being typed, and a patient admitted elsewhere: the form
    // shows that patient, whom Update then updates.
    ASSERT_TRUE(waitFor([&] { return tab.admitState() == int(ButtonState::enabled); }));
    tab.setField(QStringLiteral("lastName"), QStringLiteral("Moreno"));
    // Without this the notice from the first replacement would satisfy the wait below.
    messages.clear();
    world.patients = {LocationWorld::patient(QStringLiteral("p9"), r1, QStringLiteral("Luis"), QStringLiteral("Gil"))};
    ASSERT_TRUE(world.publishPatientChange(r1, QStringLiteral("p9"), 0));
    ASSERT_TRUE(waitFor([&] { return tab.storedDetails().id == QStringLiteral("p9"); }));
    EXPECT_EQ(tab.lastName(), QStringLiteral("Gil"));
    EXPECT_EQ(tab.admitState(), int(ButtonState::hidden));
    ASSERT_TRUE(waitFor([&] { return messages.contains(told); }));
    // The replaced form has no edits, so a field is changed to give the update something to send.
    tab.setField(QStringLiteral("mrn"), QStringLiteral("M-9"));
    auto updated = testsupport::awaitTask(tab.updatePatient());
    ASSERT_TRUE(updated && updated->success) << (updated ? updated->error.value_or(QString()).toStdString() : "");
    EXPECT_EQ(world.count("PUT", "/patient/p9"), 1);
    tab.dispose();
}

TEST_F(LocationScreens, EditsTypedWhileAdmitRunsStayInTheFormUnsaved)
{
    RoomPatientDetailsVM tab(r1);
    ASSERT_TRUE(waitFor([&] { return tab.admitState() == int(ButtonState::enabled); }));
    tab.setField(QStringLiteral("lastName"), QStringLiteral("Zapata"));
    // Keeps the admission open while the next edit is typed.
    world.delays["POST /patient/create-and-assign"] = {300};
    // The request takes the form as it is now, with "Zapata". The name typed on the next line is
    // too late for it.
    tab.onAdmitPressed();
    tab.setField(QStringLiteral("lastName"), QStringLiteral("Zapatero"));
    ASSERT_TRUE(waitFor([&] { return tab.dischargeState() == int(ButtonState::enabled); }));
    // The stored details hold what was sent and the form what was typed since. That difference
    // enables Update as soon as the admission is answered.
    EXPECT_EQ(tab.storedDetails().lastName, QStringLiteral("Zapata"));
    EXPECT_EQ(tab.lastName(), QStringLiteral("Zapatero"));
    EXPECT_EQ(tab.updateState(), int(ButtonState::enabled));
    // The room's own report of the admission keeps them too.
    QObject context;
    // The report must leave the form as it is, so the tab offers no change to wait for. Counting
    // what the repository publishes shows that the report has been handled before the form is
    // checked.
    int published = 0;
    (*assignments)->assignmentsState.addListener(&context, [&] { ++published; });
    // p1 is the id the world gave to the patient just admitted, so this report is about the
    // patient already in the form.
    ASSERT_TRUE(world.publishPatientChange(r1, QStringLiteral("p1"), 0));
    ASSERT_TRUE(waitFor([&] { return published > 0; }));
    EXPECT_EQ(tab.lastName(), QStringLiteral("Zapatero"));
    EXPECT_EQ(tab.updateState(), int(ButtonState::enabled));
    tab.dispose();
}

TEST_F(LocationScreens, AFailedLoadOfAnotherLocationKeepsTheFormAndShowsItsErrorBeside)
{
    RoomPatientDetailsVM tab(r1);
    ASSERT_TRUE(waitFor([&] { return tab.admitState() == int(ButtonState::enabled); }));
    tab.setField(QStringLiteral("lastName"), QStringLiteral("Moreno"));
    // Queued after the tab has loaded its own room, so the failure falls on the load of r2.
    world.failures["POST /patient/bylocation"] = {500};
    (*assignments)->addLocations({QStringLiteral("r2")});
    // The error of another location has a state of its own. The form's state keeps its data, so
    // the typed name stays and Admit can still be used.
    ASSERT_TRUE(waitFor([&] { return tab.loadErrorState().hasError(); }));
    EXPECT_EQ(tab.loadErrorState().statusCode(), 500);
    EXPECT_TRUE(tab.formState().hasData());
    EXPECT_EQ(tab.lastName(), QStringLiteral("Moreno"));
    EXPECT_EQ(tab.admitState(), int(ButtonState::enabled));
    // The next answer of any location clears it; the form stays.
    (*assignments)->addLocations({QStringLiteral("r3")});
    ASSERT_TRUE(waitFor([&] { return !tab.loadErrorState().hasError(); }));
    EXPECT_EQ(tab.lastName(), QStringLiteral("Moreno"));
    (*assignments)->removeLocations({QStringLiteral("r2"), QStringLiteral("r3")});
    tab.dispose();
}

TEST_F(LocationScreens, RowsAndTabsLeaveARepositoryErrorAtItsNextSuccessfulLoadOfAnyLocation)
{
    world.notifications[r1] = {LocationWorld::listItem(QStringLiteral("n1"), r1, 0)};
    auto *row = new LocationDashboardItemVM(LocationItemModel{.id = r1, .name = QStringLiteral("Room 1"),
                                                              .type = LocationType::room});
    LocationActiveNotificationsVM active(r1);
    // Both screens must have their data before the failure is queued; otherwise it could fall on
    // the load of r1.
    ASSERT_TRUE(waitFor([&] { return row->activeCount() == 1 && active.listManager.visibleItems().size() == 1; }));

    world.failures["POST /notifications/bylocation"] = {500};
    (*notifications)->addLocations({QStringLiteral("r2")});
    // Neither screen asked for r2, yet both show the failure, because they follow the same
    // repository.
    ASSERT_TRUE(waitFor([&] { return row->detailsState().hasError() && active.dataState().hasError(); }));

    // The repository recovers with a load that names another location.
    (*notifications)->addLocations({QStringLiteral("r3")});
    ASSERT_TRUE(waitFor([&] { return !row->detailsState().hasError() && active.dataState().hasData(); }));
    // The count comes back with the recovery, although the load that cleared the error named r3
    // and not r1.
    EXPECT_EQ(row->activeCount(), 1);
    EXPECT_EQ(active.listManager.visibleItems().size(), 1);
    (*notifications)->removeLocations({QStringLiteral("r2"), QStringLiteral("r3")});
    row->dispose();
    active.dispose();
}

TEST_F(LocationScreens, AnOccupiedRoomShowsLoadingUntilItsOwnAnswerWhileOtherLocationsAreHeld)
{
    const QString r2 = QStringLiteral("r2");
    (*assignments)->addLocations({r2});
    (*notifications)->addLocations({r2});
    // Both repositories now hold an answer, but for r2 alone. A screen of r1 must not take it for
    // its own.
    ASSERT_TRUE(waitFor([&] { return (*assignments)->hasAnswered(r2) && (*notifications)->hasAnswered(r2); }));

    world.patients = {LocationWorld::patient(QStringLiteral("p7"), r1, QStringLiteral("Jane"), QStringLiteral("Doe"))};
    world.notifications[r1] = {LocationWorld::listItem(QStringLiteral("n1"), r1, 0)};
    // The delays are set after r2 has answered, so they apply to the loads of r1.
    world.delays["POST /patient/bylocation"] = {400};
    world.delays["POST /notifications/bylocation"] = {400};
    RoomPatientDetailsVM tab(r1);
    LocationActiveNotificationsVM active(r1);
    auto *row = new LocationDashboardItemVM(LocationItemModel{.id = r1, .name = QStringLiteral("Room 1"),
                                                              .type = LocationType::room});
    // Checked before control returns to the event loop, so no answer for r1 can have been
    // delivered yet.
    EXPECT_FALSE(tab.formState().hasData());
    // Until its own answer comes the tab does not know that the room is occupied. Showing Admit
    // now would offer to admit a second patient into it.
    EXPECT_EQ(tab.admitState(), int(ButtonState::hidden));
    EXPECT_FALSE(active.dataState().hasData());
    EXPECT_FALSE(row->detailsState().hasData());

    ASSERT_TRUE(waitFor([&] { return tab.dischargeState() == int(ButtonState::enabled); }));
    EXPECT_EQ(tab.lastName(), QStringLiteral("Doe"));
    EXPECT_EQ(tab.admitState(), int(ButtonState::hidden));
    ASSERT_TRUE(waitFor([&] { return active.listManager.visibleItems().size() == 1 && row->activeCount() == 1; }));
    (*assignments)->removeLocations({r2});
    (*notifications)->removeLocations({r2});
    row->dispose();
    active.dispose();
    tab.dispose();
}

TEST_F(LocationScreens, RowsTabsAndRoomsKeepTheirOwnFailedLoadsErrorWhileOtherLocationsLoadUntilTheirRetry)
{
    const QString r2 = QStringLiteral("r2");
    world.notifications[r1] = {LocationWorld::listItem(QStringLiteral("n1"), r1, 0)};
    world.patients = {LocationWorld::patient(QStringLiteral("p7"), r1, QStringLiteral("Jane"), QStringLiteral("Doe"))};
    auto *row = new LocationDashboardItemVM(LocationItemModel{.id = r1, .name = QStringLiteral("Room 1"),
                                                              .type = LocationType::room});
    LocationActiveNotificationsVM active(r1);
    RoomPatientDetailsVM tab(r1);
    // All three screens need their data first, so that the failures below meet screens with
    // something older they could wrongly fall back to.
    ASSERT_TRUE(waitFor([&] {
        return row->activeCount() == 1 && active.listManager.visibleItems().size() == 1
            && tab.dischargeState() == int(ButtonState::enabled);
    }));

    // Their own location's loads fail.
    world.failures["POST /notifications/bylocation"] = {503};
    world.failures["POST /patient/bylocation"] = {503};
    // Only the notifications tab asks again, but the row shows the failure too, since both read
    // the same repository for r1.
    active.refresh();
    tab.reloadPatientDetails();
    ASSERT_TRUE(waitFor([&] {
        return row->detailsState().hasError() && active.dataState().hasError() && tab.formState().hasError();
    }));

    // Another location loads: each still shows its own error, not what it
    // showed before the failure.
    (*notifications)->addLocations({r2});
    (*assignments)->addLocations({r2});
    // These answers are successes. They would clear an error left by another location's load, but
    // not one that belongs to r1.
    ASSERT_TRUE(waitFor([&] { return (*notifications)->hasAnswered(r2) && (*assignments)->hasAnswered(r2); }));
    // The repositories have their answers, but calls to the screens may still be queued. They have
    // to run before a check that nothing changed means anything.
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_TRUE(row->detailsState().hasError());
    EXPECT_EQ(row->detailsState().statusCode(), 503);
    EXPECT_TRUE(active.dataState().hasError());
    EXPECT_EQ(active.dataState().statusCode(), 503);
    EXPECT_TRUE(tab.formState().hasError());
    EXPECT_EQ(tab.formState().statusCode(), 503);
    // A failed load leaves it unknown who is in the room, so the patient seen before the failure
    // cannot be discharged.
    EXPECT_EQ(tab.dischargeState(), int(ButtonState::hidden));

    // Their own retries succeed.
    world.notifications[r1].push_back(LocationWorld::listItem(QStringLiteral("n2"), r1, 0));
    active.refresh();
    tab.reloadPatientDetails();
    ASSERT_TRUE(waitFor([&] {
        return row->activeCount() == 2 && active.listManager.visibleItems().size() == 2
            && tab.dischargeState() == int(ButtonState::enabled);
    }));
    EXPECT_FALSE(row->detailsState().hasError());
    EXPECT_EQ(tab.lastName(), QStringLiteral("Doe"));
    EXPECT_FALSE(tab.loadErrorState().hasError());
    (*notifications)->removeLocations({r2});
    (*assignments)->removeLocations({r2});
    row->dispose();
    active.dispose();
    tab.dispose();
}

TEST_F(LocationScreens, ARoomWhoseLoadFailedShowsLoadingAndThenItsPatientWhenOpenedAgain)
{
    world.patients = {LocationWorld::patient(QStringLiteral("p7"), r1, QStringLiteral("Jane"), QStringLiteral("Doe"))};
    world.notifications[r1] = {LocationWorld::listItem(QStringLiteral("n1"), r1, 0)};
    // A dashboard row holds the room, so its failed loads are kept. The
    // room screen and its tab ask again with one load.
    world.failures["POST /patient/bylocation"] = {500, 500};
    world.failures["POST /notifications/bylocation"] = {500};
    auto *row = new LocationDashboardItemVM(LocationItemModel{.id = r1, .name = QStringLiteral("Room 1"),
                                                              .type = LocationType::room});
    // Both failures must be recorded before the room opens, so that it meets a kept error and not
    // a load still under way.
    ASSERT_TRUE(waitFor([&] { return row->detailsState().hasError() && (*assignments)->loadErrorOf(r1); }));

    {
        // Opening it asks again; that load fails too.
        RoomDetailsVM room(r1, QStringLiteral("Room 1"));
        RoomPatientDetailsVM &tab = *room.patientDetails();
        // The repository still has the error of the row's load. Opening the room starts a new load
        // at once, and the tab shows that one instead of the old error.
        EXPECT_TRUE(tab.formState().isLoading());
        EXPECT_FALSE(tab.formState().hasError());
        ASSERT_TRUE(waitFor([&] { return tab.formState().hasError(); }));
        EXPECT_EQ(tab.admitState(), int(ButtonState::hidden));
        // Ends the first opening completely, while the row goes on holding r1 and with it the
        // failed load.
        room.dispose();
    }

    // Back, and open again: it is loaded again and shows its patient, not
    // the error of the load before.
    RoomDetailsVM room(r1, QStringLiteral("Room 1"));
    RoomPatientDetailsVM &tab = *room.patientDetails();
    LocationActiveNotificationsVM active(r1);
    EXPECT_TRUE(tab.formState().isLoading());
    EXPECT_FALSE(tab.formState().hasError());
    // The row's failed notification load was kept in the same way, and the tab must not start by
    // showing it.
    EXPECT_FALSE(active.dataState().hasError());
    ASSERT_TRUE(waitFor([&] { return tab.dischargeState() == int(ButtonState::enabled); }));
    EXPECT_EQ(tab.lastName(), QStringLiteral("Doe"));
    EXPECT_EQ(tab.admitState(), int(ButtonState::hidden));
    ASSERT_TRUE(waitFor([&] { return room.patientNameValue() == QVariant(QStringLiteral("Jane Doe")); }));
    ASSERT_TRUE(waitFor([&] { return active.listManager.visibleItems().size() == 1 && row->activeCount() == 1; }));
    // The successful load removed the kept error, so a later screen of this room will not find it.
    EXPECT_EQ((*assignments)->loadErrorOf(r1), nullptr);
    active.dispose();
    room.dispose();
    row->dispose();
}

TEST_F(LocationScreens, AdmitUpdateAndDischargeAreBusyUntilTheirAnswerAndNeverLogThePatient)
{
    RoomPatientDetailsVM tab(r1);
    ASSERT_TRUE(waitFor([&] { return tab.admitState() == int(ButtonState::enabled); }));
    ASSERT_TRUE(waitFor([&] { return tab.profilesState().hasData(); }));
    // Must hold before entry 1 is read below.
    ASSERT_EQ(tab.profileEntries().size(), 2);
    EXPECT_EQ(tab.profileEntries()[1].toMap().value(QStringLiteral("name")), QStringLiteral("[Default]"));
    EXPECT_EQ(tab.profileEntries()[1].toMap().value(QStringLiteral("id")), QString());

    // Only blanks: the request must carry null for the first name and not three spaces.
    tab.setField(QStringLiteral("firstName"), QStringLiteral("   "));
    tab.setField(QStringLiteral("lastName"), QStringLiteral("Zapata"));
    tab.setField(QStringLiteral("ssn"), QStringLiteral("123-45-6789"));
    // A leap day, which must be sent as midnight UTC of the same calendar day, with no shift by
    // the local time zone.
    tab.setDateOfBirth(1980, 2, 29);
    world.delays["POST /patient/create-and-assign"] = {300};
    tab.onAdmitPressed();
    EXPECT_EQ(tab.admitState(), int(ButtonState::loading));
    // The second press finds the button loading and is ignored, so a single patient is created.
    tab.onAdmitPressed();
    ASSERT_TRUE(waitFor([&] { return tab.dischargeState() == int(ButtonState::enabled); }));
    EXPECT_EQ(world.count("POST", "/patient/create-and-assign"), 1);
    EXPECT_EQ(tab.admitState(), int(ButtonState::hidden));
    EXPECT_EQ(tab.updateState(), int(ButtonState::disabled));
    EXPECT_EQ(tab.storedDetails().id, QStringLiteral("p1"));
    EXPECT_EQ(tab.lastName(), QStringLiteral("Zapata"));
    const ordered_json sent = world.bodies("POST", "/patient/create-and-assign").value(0);
    EXPECT_EQ(sent["locationId"], "r1");
    // No profile was chosen, which is sent as null. Choosing the default further down sends the
    // empty text, so the two cases stay distinct for the server.
    EXPECT_TRUE(sent["notificationProfileId"].is_null());
    EXPECT_TRUE(sent["patientDetails"]["firstName"].is_null());
    EXPECT_EQ(sent["patientDetails"]["dateOfBirth"], "1980-02-29T00:00:00.000Z");
    EXPECT_TRUE(sent["patientDetails"]["mrn"].is_null());

    // The default profile goes as the empty text.
    tab.setField(QStringLiteral("notificationProfileId"), QString());
    tab.setField(QStringLiteral("mrn"), QStringLiteral("MRN-1"));
    ASSERT_EQ(tab.updateState(), int(ButtonState::enabled));
    world.delays["PUT /patient"] = {200};
    tab.onUpdatePressed();
    EXPECT_EQ(tab.updateState(), int(ButtonState::loading));
    // Discharge is blocked as well while the update runs, so the two requests cannot overlap for
    // one patient.
    EXPECT_EQ(tab.dischargeState(), int(ButtonState::loading));
    ASSERT_TRUE(waitFor([&] { return tab.updateState() == int(ButtonState::disabled); }));
    ASSERT_EQ(world.count("PUT", "/patient/p1"), 1);
    EXPECT_EQ(world.bodies("PUT", "/patient/p1")[0]["notificationProfileId"], "");

    // A refused discharge restores the buttons; the next one empties the room.
    world.failures["DELETE /patient"] = {500};
    auto failed = testsupport::awaitTask(tab.dischargePatient());
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->success);
    EXPECT_EQ(failed->statusCode, 500);
    // Enabled again after the refusal, with the patient still in the form, so the user can try
    // again.
    EXPECT_EQ(tab.dischargeState(), int(ButtonState::enabled));
    auto done = testsupport::awaitTask(tab.dischargePatient());
    ASSERT_TRUE(done && done->success);
    const auto deletes = world.backend.requestsTo("DELETE", "/patient/p1/assignment");
    // The refused request and the successful one. The room travels in the query, which is read
    // from the second.
    ASSERT_EQ(deletes.size(), 2);
    EXPECT_EQ(QUrlQuery(QString::fromUtf8(deletes[1].query)).queryItemValue(QStringLiteral("locationId")), r1);
    EXPECT_EQ(tab.admitState(), int(ButtonState::enabled));
    EXPECT_EQ(tab.lastName(), QString());

    // Read after the refused discharge too, so whatever was logged about a failure is searched
    // along with the ordinary records.
    const QString logged = everythingLogged();
    for (const char *secret : {"Zapata", "123-45-6789", "MRN-1", "1980-02-29"})
        EXPECT_FALSE(logged.contains(QLatin1String(secret))) << secret;
    tab.dispose();
}

TEST_F(LocationScreens, OperationsWithoutDetailsFailWithoutARequest)
{
    // The operations run without waiting for the first load, so the tab has no patient to act on.
    RoomPatientDetailsVM tab(r1);
    auto update = testsupport::awaitTask(tab.updatePatient());
    auto discharge = testsupport::awaitTask(tab.dischargePatient());
    ASSERT_TRUE(update && discharge);
    EXPECT_EQ(update->error, QStringLiteral("Patient details are not set."));
    // 0 stands for no server answer at all, unlike the 500 of a refused request.
    EXPECT_EQ(discharge->statusCode, 0);
    // The two counts are added, so a request of either kind makes the sum differ from 0.
    EXPECT_EQ(world.count("PUT", "/patient/p1") + world.backend.requestsTo("DELETE", "/patient/p1/assignment").size(), 0);
    tab.dispose();
}

} // namespace
