/*
 * Drives the sandbox server through the same view models the screens use, and checks what comes
 * back by another route than the post itself. One test posts an announcement and watches a list
 * that was loaded beforehand; the other posts a code alert and listens to the notification stream.
 * Both depend on the connections that SetUp waits for, and both start watching before they post.
 */
#include "integration/SandboxSession.h"

#include "pipeline/NotificationServiceMgr.h"
#include "screens/announcements/CreatePublicAnnouncementVM.h"
#include "screens/announcements/LocationPublicAnnouncementsVM.h"
#include "screens/codealert/CreateCodeAlertVM.h"
#include "support/AwaitTask.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

using testsupport::resultOf;
using testsupport::waitFor;

// The program signed in at the sandbox: announcements and code alerts posted
// from the forms come back the way the server sends them.
class AnnouncementsSandboxTest : public testsupport::SandboxSession
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp only returns from that function; the wrapper makes
        // it end this one too.
        ASSERT_NO_FATAL_FAILURE(SandboxSession::SetUp());
        ASSERT_TRUE(waitForAllConnected());
    }
};

TEST_F(AnnouncementsSandboxTest, AnAnnouncementPostedFromTheFormShowsUpInTheWardsList)
{
    LocationPublicAnnouncementsVM list(QStringLiteral("unit-3w"));
    ASSERT_TRUE(waitFor([&] { return list.listState.value().hasData(); }, 5000));
    // Counted once the first load is in, so that the wait below can look for exactly one entry
    // more, whatever the ward already held.
    const auto before = list.listState.value().data()->size();

    CreatePublicAnnouncementVM form(QStringLiteral("unit-3w"));
    form.setTitle(QStringLiteral("Lift closed"));
    form.setMessage(QStringLiteral("Use the north lift."));
    EXPECT_TRUE(resultOf(form.createAnnouncement()).success);
    ASSERT_TRUE(waitFor([&] { return list.listState.value().data()->size() == before + 1; }, 5000));
    EXPECT_EQ(list.listState.value().data()->front().title, QStringLiteral("Lift closed"));

    // The hospital's unit without a board says so.
    CreatePublicAnnouncementVM elsewhere(QStringLiteral("unit-icu"));
    elsewhere.setTitle(QStringLiteral("x"));
    elsewhere.setMessage(QStringLiteral("y"));
    EXPECT_EQ(resultOf(elsewhere.createAnnouncement()).statusCode, 404);
    list.dispose();
}

TEST_F(AnnouncementsSandboxTest, ACodeAlertComesBackAsANotificationToTheDemoUser)
{
    // Declared before the subscription, whose callback appends to it by reference, and subscribed
    // before the post, so an early notification is not missed.
    QList<MyNotificationDto> received;
    auto listening = NotificationServiceMgr::instance().notificationService().onNotification().listen(
        [&](const MyNotificationDto &n) { received << n; });
    CreateCodeAlertVM form;
    ASSERT_TRUE(waitFor([&] { return form.qmlLocationState().hasData(); }, 5000));
    form.selectCodeAt(3);
    ASSERT_FALSE(form.roomNames().isEmpty());
    form.selectRoomAt(0);
    const NetworkResponse<void> created = resultOf(form.createCodeAlert());
    EXPECT_TRUE(created.success) << created.statusCode;
    ASSERT_TRUE(waitFor([&] { return !received.isEmpty(); }, 5000));
    EXPECT_EQ(received.at(0).title, "Code Blue");
    EXPECT_EQ(received.at(0).cat, "19");
    // At the room chosen.
    EXPECT_EQ(received.at(0).locType, LocationType::room);
    EXPECT_EQ(QString::fromStdString(received.at(0).loc), form.selectedRoomName());
    listening.cancel();
    form.dispose();
}

} // namespace
