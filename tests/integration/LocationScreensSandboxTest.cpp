/*
 * Walks one sandbox session through the dashboard, topology and room view models in the order a
 * user would meet them. The view models share no variables here: a role switched on in the
 * topology has to reach the dashboard by itself, and an admission made on the tab has to reach the
 * room's title. Each step therefore waits for the effect of the one before it.
 */
#include "integration/SandboxSession.h"

#include "screens/homedashboard/HomeDashboardVM.h"
#include "screens/mytopology/MyTopologyListVM.h"
#include "screens/roomdetails/RoomDetailsVM.h"
#include "screens/roomdetails/RoomPatientDetailsVM.h"
#include "support/AwaitTask.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;

// The newcomer's walk through the sandbox's demo enterprise: subscribe to a
// role, see the dashboard fill, open a room, admit and discharge a patient.
class LocationScreensSandboxTest : public testsupport::SandboxSession
{
protected:
    // Keeps the order of the visible rows, so comparing the result with a list checks sorting as
    // well as membership.
    static QStringList rowIds(HomeDashboardVM &vm)
    {
        QStringList out;
        for (const LocationItemModel &m : vm.listManager.visibleItems())
            out << m.id;
        return out;
    }
};

TEST_F(LocationScreensSandboxTest, SubscribeOpenARoomAdmitAndDischarge)
{
    HomeDashboardVM dashboard;
    ASSERT_TRUE(waitFor([&] { return rowIds(dashboard) == (QStringList{"unit-3w", "room-301"}); }));

    // The rooms offer their unit's Bedside Nurse role.
    MyTopologyListVM topology(std::nullopt, false, std::nullopt);
    ASSERT_TRUE(waitFor([&] { return topology.listState().hasData(); }));
    const auto room302 =
        topology.listManager.firstWhereOrNull([](const auto &m) { return m.id == QLatin1String("room-302"); });
    // Stops the test here if the room or its roles are absent, because front() on an empty list is
    // undefined.
    ASSERT_TRUE(room302 && !room302->roles->empty());
    EXPECT_EQ(room302->roles->front().name, "Bedside Nurse");
    topology.toggleRole(QStringLiteral("room-302"), QString::fromStdString(room302->roles->front().id), true);
    ASSERT_TRUE(waitFor([&] { return rowIds(dashboard).contains(QStringLiteral("room-302")); }));

    // The unit's own drill-down has the unit and its rooms.
    MyTopologyListVM unit(std::nullopt, false, QStringLiteral("unit-3w"));
    ASSERT_TRUE(waitFor([&] { return unit.listState().hasData(); }));
    EXPECT_EQ(unit.listManager.visibleItems().size(), 4);

    RoomDetailsVM room(QStringLiteral("room-302"), QStringLiteral("Room 302"));
    RoomPatientDetailsVM &tab = *room.patientDetails();
    // 1 is the admit state of an empty room: it is awaited before admitting and found again after
    // the discharge.
    ASSERT_TRUE(waitFor([&] { return tab.admitState() == 1; }));
    ASSERT_TRUE(waitFor([&] { return tab.profilesState().hasData(); }));
    EXPECT_GE(tab.profileEntries().size(), 2);
    tab.setField(QStringLiteral("firstName"), QStringLiteral("Rosa"));
    tab.setField(QStringLiteral("lastName"), QStringLiteral("Parks"));
    auto admitted = testsupport::awaitTask(tab.admitPatient());
    // The result is empty if the task did not finish, so the failure text reads the error only
    // when there is a result.
    ASSERT_TRUE(admitted && admitted->success) << (admitted ? admitted->error.value_or("").toStdString() : "");
    ASSERT_TRUE(waitFor([&] { return room.patientNameValue() == QVariant(QStringLiteral("Rosa Parks")); }));

    auto discharged = testsupport::awaitTask(tab.dischargePatient());
    ASSERT_TRUE(discharged && discharged->success);
    ASSERT_TRUE(waitFor([&] { return room.patientNameValue().isNull(); }));
    EXPECT_EQ(tab.admitState(), 1);

    room.dispose();
    unit.dispose();
    topology.dispose();
    dashboard.dispose();
}

} // namespace
