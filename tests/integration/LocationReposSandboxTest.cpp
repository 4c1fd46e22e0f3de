/*
 * Checks two repositories that follow several locations at once, one for notifications and one for
 * assigned patients, against a running sandbox. Each test subscribes through a repository, waits
 * until the sandbox's broker log shows the subscription, makes a change through the sandbox or the
 * API clients, and then waits for the repository's state to follow. The wait for the subscription
 * has to come before the change, because a publication sent earlier could be missed.
 */
#include "integration/SandboxSession.h"

#include "api/ApiMgr.h"
#include "repositories/MultipleLocationNotificationsRepo.h"
#include "repositories/MultipleLocationPatientAssignmentRepo.h"
#include "support/AwaitTask.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;

// The program signed in at the sandbox, its notification service connected to
// the sandbox's broker.
class LocationReposSandboxTest : public testsupport::SandboxSession
{
protected:
    // A failed ASSERT in the base only leaves the base's SetUp, so it is checked here before going
    // on.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SandboxSession::SetUp());
        ASSERT_TRUE(waitForSubscription(sandbox.userNotificationTopic()));
    }

    // Polls the log, reading it again in full each time; a log that cannot be opened counts as not
    // subscribed yet. The topic may be followed by more text, so a longer topic with the same
    // beginning matches too.
    bool waitForSubscription(const QString &topic) const
    {
        return waitFor([&] {
            QFile log(sandbox.brokerLogFile());
            return log.open(QIODevice::ReadOnly) && QString::fromUtf8(log.readAll()).contains(QStringLiteral(" 1 ") + topic);
        });
    }
};

TEST_F(LocationReposSandboxTest, ADemoNotificationJoinsItsRoomAndItsStatusFollows)
{
    const auto repo = MultipleLocationNotificationsRepo::acquire();
    repo->addLocations({"room-301", "unit-3w"});
    const auto &state = repo->notificationsState;
    ASSERT_TRUE(waitFor([&] { return state.value().hasData(); }));
    EXPECT_EQ(state.value().data()->notificationsByLocation.keys(), QStringList({"room-301", "unit-3w"}));
    ASSERT_TRUE(waitForSubscription(QStringLiteral("api/locations/room-301/notification/new")));
    ASSERT_TRUE(waitForSubscription(QStringLiteral("api/locations/room-301/notification/update")));

    const auto sent = sandbox.sendDemoNotification({});
    ASSERT_TRUE(sent.has_value());
    const QString id = QString::fromStdString(sent->id);
    // Looked up again on each call, as the pointer leads into the state's current data and should
    // not be kept over a wait.
    const auto inRoom = [&]() -> const NotificationListItemDto * {
        const auto &s = state.value();
        const auto *room = s.hasData() ? s.data()->notificationsByLocation.find("room-301") : nullptr;
        return room ? room->find(id) : nullptr;
    };
    // Its unit lists it too, and hears of it in the same publications.
    const auto inUnit = [&]() -> const NotificationListItemDto * {
        const auto &s = state.value();
        const auto *unit = s.hasData() ? s.data()->notificationsByLocation.find("unit-3w") : nullptr;
        return unit ? unit->find(id) : nullptr;
    };
    // A state names at most one changed location, so the listener collects them all; the last
    // state alone could not show that both changed.
    QStringList changed;
    repo->notificationsState.addListener([&] {
        if (const auto &s = state.value(); s.hasData() && s.data()->changedLocationId)
            changed << *s.data()->changedLocationId;
    });
    ASSERT_TRUE(waitFor([&] { return inRoom() != nullptr && inUnit() != nullptr; }));
    EXPECT_TRUE(changed.contains(QStringLiteral("room-301")));
    EXPECT_TRUE(changed.contains(QStringLiteral("unit-3w")));
    EXPECT_EQ(inRoom()->title, "Nurse call");

    // The answer only confirms the request; the wait below is for both locations to show the new
    // status.
    auto accepting = ApiMgr::instance().notificationServiceApiClient.updateNotificationStatus(id, NotificationStatus::accepted);
    ASSERT_TRUE(testsupport::awaitTask(std::move(accepting))->isSuccessful());
    ASSERT_TRUE(waitFor([&] {
        return inRoom() && inRoom()->activeState == NotificationActiveState::accepted && inUnit()
               && inUnit()->activeState == NotificationActiveState::accepted;
    }));
    repo->release();
}

TEST_F(LocationReposSandboxTest, AdmissionChangeAndDischargeReachTheRoomsThatFollowThem)
{
    const auto repo = MultipleLocationPatientAssignmentRepo::acquire();
    repo->addLocations({"room-301", "room-302"});
    const auto &state = repo->assignmentsState;
    // Empty for a room without a patient, but also while there is no data or the room is not
    // followed.
    const auto patientAt = [&](const QString &room) -> std::optional<AssignedPatientDetailsDto> {
        const auto &s = state.value();
        const auto *value = s.hasData() ? s.data()->assignmentsByLocation.find(room) : nullptr;
        return value ? *value : std::nullopt;
    };
    ASSERT_TRUE(waitFor([&] { return state.value().hasData(); }));
    // Relies on the sandbox's starting data: room-301 holds p-1001 and room-302 is free to admit
    // into.
    ASSERT_TRUE(patientAt("room-301").has_value());
    EXPECT_EQ(patientAt("room-301")->patientId, "p-1001");
    EXPECT_FALSE(patientAt("room-302").has_value());
    ASSERT_TRUE(waitForSubscription(QStringLiteral("api/locations/room-302/patient")));

    PatientManagementApiClient &patients = ApiMgr::instance().patientManagementApiClient;
    auto admitting = patients.createAndAssignPatient("room-302", std::nullopt,
                                                     PatientDetailsDto{.firstName = "Ana", .lastName = "Ruiz"});
    const auto admitted = testsupport::awaitTask(std::move(admitting));
    ASSERT_TRUE(admitted && admitted->isSuccessful() && admitted->body());
    const QString patientId = *admitted->body();
    ASSERT_TRUE(waitFor([&] { return patientAt("room-302").has_value(); }));
    EXPECT_EQ(QString::fromStdString(patientAt("room-302")->patientId), patientId);
    EXPECT_EQ(state.value().data()->changedLocationId, QStringLiteral("room-302"));

    auto changing = patients.updatePatientDetails(std::nullopt, PatientDetailsDto{.firstName = "Ana", .lastName = "Ruiz Soto"},
                                                  patientId);
    ASSERT_TRUE(testsupport::awaitTask(std::move(changing))->isSuccessful());
    ASSERT_TRUE(waitFor([&] { return patientAt("room-302") && patientAt("room-302")->patientDetails.lastName == "Ruiz Soto"; }));

    auto discharging = patients.dischargePatient(patientId, "room-302");
    ASSERT_TRUE(testsupport::awaitTask(std::move(discharging))->isSuccessful());
    // hasData is asked as well, since patientAt is also empty without data and a reload would pass
    // for the discharge.
    ASSERT_TRUE(waitFor([&] { return state.value().hasData() && !patientAt("room-302").has_value(); }));
    EXPECT_EQ(patientAt("room-301")->patientId, "p-1001");
    repo->release();
}

} // namespace
