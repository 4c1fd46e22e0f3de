/*
 * Tests the manager of desktop toasts against a fake plugin that records what was shown and
 * cancelled, together with the helper that takes notification ids apart. Toast tests run the
 * manager's coroutines with QCoro::waitFor and then read the fake's lists, so ids, texts, payloads
 * and withdrawals are checked as the plugin received them. The withdrawal tests build the manager
 * on a clock and timers moved by hand, which lets them check waits to the millisecond. The
 * start-up test runs the application environment with a plugin that reports failure.
 */
#include "api/mqtt/PublicAnnouncementTopicData.h"
#include "api/wire/NotificationRecords.h"
#include "startup/LicenseRegistry.h"
#include "app/window/DesktopIdentity.h"
#include "pipeline/ActiveNotificationItemModel.h"
#include "pipeline/LocalNotificationMgr.h"
#include "pipeline/NotificationIdHelper.h"
#include "support/AppTestEnvironment.h"
#include "support/EventLoopFlush.h"
#include "support/FakeLocalNotificationPluginWrapper.h"
#include "support/ManualTimer.h"
#include "support/QtPrinters.h"

#include <QCoroTask>
#include <gtest/gtest.h>

namespace {

// The unlock flag set here is what the route test expects back as unlockDevice=true. The name may
// be left out or blank: "Ann Lee" leads to the text "Unit A: Ann Lee", two spaces to just "Unit
// A".
MyNotificationDto notification(const std::string &id, std::optional<std::string> name = std::nullopt)
{
    MyNotificationDto n;
    n.id = id;
    n.title = "Title " + id;
    n.type = NotificationType::labreport;
    n.loc = "Unit A";
    n.locType = LocationType::unit;
    n.name = std::move(name);
    n.alert.unlock = true;
    return n;
}

class LocalNotificationMgrTest : public ::testing::Test
{
protected:
    // Has to stand before mgr: members are initialized in declaration order, and mgr's initializer
    // reads this pointer.
    std::shared_ptr<testsupport::FakeLocalNotificationPluginWrapper> toasts =
        std::make_shared<testsupport::FakeLocalNotificationPluginWrapper>();
    LocalNotificationMgr mgr{toasts};

    // Keeps the order of the show calls and any repeats, so a toast shown twice under one id is
    // listed twice.
    QList<int> shownIds() const
    {
        QList<int> ids;
        for (const auto &s : toasts->shown)
            ids << s.id;
        return ids;
    }
};

TEST_F(LocalNotificationMgrTest, IdsStartAt200NeverRepeatAndTheConnectionToastIsAlways100)
{
    // Started together, before either has been shown.
    auto first = mgr.showMyNotification(notification("n1"));
    // Neither task is awaited before the other is made, so the manager must give out the ids when
    // the calls start or risk handing out 200 twice.
    auto second = mgr.showMyNotification(notification("n2"));
    QCoro::waitFor(mgr.showConnectionStateNotification(QStringLiteral("Lost"), QStringLiteral("MQTT")));
    QCoro::waitFor(mgr.showPublicAnnouncement(PublicAnnouncementTopicData{QStringLiteral("u1"), LocationType::unit,
                                                                           notification("p1")}));
    QCoro::waitFor(mgr.showConnectionStateNotification(QStringLiteral("Lost"), QStringLiteral("MQTT")));
    // In order: n1, n2, connection, announcement p1, connection. The connection toast takes no
    // number from the series, so the announcement gets 202 and not 203.
    EXPECT_EQ(shownIds(), (QList<int>{200, 201, 100, 202, 100}));
    EXPECT_EQ(toasts->shown.at(2).payload, QStringLiteral("/systemstatus"));

    QCoro::waitFor(mgr.cancelMyNotification(QStringLiteral("n2")));
    EXPECT_EQ(toasts->cancelled, QList<int>{201});
    // Nothing recorded for an announcement or an unknown id.
    QCoro::waitFor(mgr.cancelMyNotification(QStringLiteral("p1")));
    // The first withdrawal used up the record of n2, so repeating it adds no second 201.
    QCoro::waitFor(mgr.cancelMyNotification(QStringLiteral("n2")));
    EXPECT_EQ(toasts->cancelled, QList<int>{201});
}

// Shows seven toasts and then reads them by position: 0 and 1 are notifications, 2 to 4
// announcements, 5 and 6 reminders. A show call added in between shifts the positions after it.
TEST_F(LocalNotificationMgrTest, TextsAndRoutesOfTheToasts)
{
    QCoro::waitFor(mgr.showMyNotification(notification("n1", "Ann Lee")));
    QCoro::waitFor(mgr.showMyNotification(notification("n2", "  ")));
    QCoro::waitFor(mgr.showPublicAnnouncement(
        PublicAnnouncementTopicData{QStringLiteral("u1"), LocationType::unit, notification("p1")}));
    // Differs from the call before only in the suffix _3, which stands for the unit level. That
    // alone takes unitName out of the expected route.
    QCoro::waitFor(mgr.showPublicAnnouncement(
        PublicAnnouncementTopicData{QStringLiteral("u1"), LocationType::unit, notification("p1_3")}));
    QCoro::waitFor(mgr.showPublicAnnouncement(
        PublicAnnouncementTopicData{QStringLiteral("r1"), LocationType::room, notification("p2")}));
    const ActiveNotificationItemModel item({.id = QStringLiteral("n1"),
                                            .notificationType = NotificationType::patientalarm,
                                            .title = QStringLiteral("Alarm"),
                                            .locationName = QStringLiteral("Room 2"),
                                            .patientName = QStringLiteral("Bo")});
    QCoro::waitFor(mgr.showReminderNotification(item));
    QCoro::waitFor(mgr.showReminderNotification(item));

    const auto &s = toasts->shown;
    // Must stop the test on a wrong size, because the lines below index up to s[6].
    ASSERT_EQ(s.size(), 7);
    EXPECT_EQ(s[0].title, QStringLiteral("Title n1"));
    EXPECT_EQ(s[0].text, QStringLiteral("Unit A: Ann Lee"));
    EXPECT_EQ(s[0].payload, QStringLiteral("/notifications/n1?type=labreport&unlockDevice=true&isUserAction=true"));
    EXPECT_EQ(s[1].text, QStringLiteral("Unit A"));
    EXPECT_EQ(s[2].payload, QStringLiteral("/home/unit/u1?unitName=Unit%20A"));
    EXPECT_EQ(s[3].payload, QStringLiteral("/home/unit/u1"));
    EXPECT_EQ(s[4].payload, QStringLiteral("/home"));
    EXPECT_EQ(s[5].title, QStringLiteral("Reminder: Alarm"));
    EXPECT_EQ(s[5].text, QStringLiteral("Room 2: Bo"));
    EXPECT_EQ(s[5].payload, QStringLiteral("/notifications/n1?type=patientalarm&unlockDevice=false&isUserAction=true"));
    // The second reminder replaces the first one's toast.
    EXPECT_EQ(s[6].id, s[5].id);
    EXPECT_NE(s[0].details, s[5].details);
    // The alert's toast stays until the alert leaves; the others expire as
    // the server has them expire.
    EXPECT_TRUE(s[0].details.resident);
    EXPECT_FALSE(s[2].details.resident);
    EXPECT_FALSE(s[5].details.resident);
    // With only resident cleared, the copy equals the announcement's details, which shows that no
    // other compared detail differs between the two.
    LocalNotificationDetails alertButResident = s[0].details;
    alertButResident.resident = false;
    EXPECT_EQ(alertButResident, s[2].details);

    // The notification's toast and its reminder go together; logout's
    // withdrawal of all forgets the notification toasts.
    QCoro::waitFor(mgr.cancelMyNotification(QStringLiteral("n1")));
    // Three toasts were shown for n1 but two ids are withdrawn, since both reminders share one.
    EXPECT_EQ(toasts->cancelled, (QList<int>{s[0].id, s[5].id}));
    QCoro::waitFor(mgr.cancelAllNotifications());
    EXPECT_EQ(toasts->cancelAlls, 1);
    QCoro::waitFor(mgr.cancelMyNotification(QStringLiteral("n2")));
    EXPECT_EQ(toasts->cancelled.size(), 2);
}

// A manager whose show times and withdrawal waits run on a manual clock.
class WithdrawalDelayTest : public ::testing::Test
{
protected:
    // A timer the test can still reach after the manager has dropped it.
    class SharedTimer : public SingleShotTimer
    {
    public:
        explicit SharedTimer(std::shared_ptr<testsupport::ManualTimer> timer) : _timer(std::move(timer)) {}
        void start(std::chrono::milliseconds delay, std::function<void()> callback) override
        {
            _timer->start(delay, std::move(callback));
        }
        void cancel() override { _timer->cancel(); }
        bool isActive() const override { return _timer->isActive(); }

    private:
        // Shared with the timers list, so the delay and state stay readable after the manager
        // destroys its wrapper.
        std::shared_ptr<testsupport::ManualTimer> _timer;
    };

    // Gives the manager its two sources of time: the present in milliseconds and a factory for
    // timers. Each timer made is also added to timers, so the size of that list tells how many
    // waits the manager has begun since it was last cleared.
    LocalNotificationMgr::Clock manualClock()
    {
        return {[this] { return qint64(clock->now.count()); },
                [this]() -> std::unique_ptr<SingleShotTimer> {
                    timers.push_back(std::make_shared<testsupport::ManualTimer>(clock));
                    return std::make_unique<SharedTimer>(timers.back());
                }};
    }

    // Moves the clock on by `ms`, through the newest wait when one runs.
    void advance(int ms)
    {
        // The clock is moved directly only while no timer exists. Otherwise the newest timer has
        // to move it, so that its callback runs when the delay is over.
        if (timers.empty())
            clock->now += std::chrono::milliseconds(ms);
        else
            timers.back()->advance(std::chrono::milliseconds(ms));
        // A coroutine woken by the timer goes on through queued calls, so these must run before
        // the test looks at the result.
        ASSERT_TRUE(testsupport::flushQueuedCalls());
    }

    // The clock, the timers and the toasts stand before mgr because its initializer and the
    // functions from manualClock() use them. Destruction runs in reverse, so mgr goes while they
    // still exist.
    std::shared_ptr<testsupport::ManualClock> clock = std::make_shared<testsupport::ManualClock>();
    std::vector<std::shared_ptr<testsupport::ManualTimer>> timers;
    std::shared_ptr<testsupport::FakeLocalNotificationPluginWrapper> toasts =
        std::make_shared<testsupport::FakeLocalNotificationPluginWrapper>();
    LocalNotificationMgr mgr{toasts, manualClock()};
};

TEST_F(WithdrawalDelayTest, AToastWithdrawnWithinASecondOfItsShowWaitsAsLongAgain)
{
    struct Case
    {
        int afterShowMs;
        int waitMs; // 0: withdrawn at once
    };
    // The wait equals the toast's age while that is under 1000 ms: withdrawn 300 ms after its
    // show, it goes at 600 ms. From 1000 ms on there is no wait, and at age 0 the equal wait is 0
    // too, so no timer is made.
    const Case cases[] = {{0, 0}, {1, 1}, {300, 300}, {999, 999}, {1000, 0}, {2000, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.afterShowMs);
        toasts->cancelled.clear();
        // One manager serves all the cases. A timer left from the case before would break the
        // check that no wait began, and advance() would drive that old timer.
        timers.clear();
        QCoro::waitFor(mgr.showMyNotification(notification("n1")));
        const int id = toasts->shown.last().id;
        advance(c.afterShowMs);

        // Held rather than awaited: waiting here would block, since the clock moves only through
        // the advance() calls below.
        auto withdrawing = mgr.cancelMyNotification(QStringLiteral("n1"));
        ASSERT_TRUE(testsupport::flushQueuedCalls());
        if (c.waitMs == 0) {
            EXPECT_TRUE(timers.empty());
            EXPECT_EQ(toasts->cancelled, QList<int>{id});
        } else {
            ASSERT_EQ(timers.size(), 1u);
            EXPECT_EQ(timers[0]->lastDelay(), std::chrono::milliseconds(c.waitMs));
            // Stops one millisecond short to show that nothing goes early. With a wait of 1 this
            // step is 0.
            advance(c.waitMs - 1);
            EXPECT_TRUE(toasts->cancelled.isEmpty());
            advance(1);
            EXPECT_EQ(toasts->cancelled, QList<int>{id});
        }
        QCoro::waitFor(std::move(withdrawing));
    }
}

// Times in ms: the notification's toast is shown at 0, its reminder at 500, and the withdrawal
// starts at 700. The first toast is 700 old and goes at 1400; the reminder is by then 900 old and
// goes at 2300. The second wait is worked out only once the first is over.
TEST_F(WithdrawalDelayTest, TheReminderToastWaitsForItsOwnShowTimeAfterTheNotificationsToast)
{
    QCoro::waitFor(mgr.showMyNotification(notification("n1")));
    advance(500);
    const ActiveNotificationItemModel item({.id = QStringLiteral("n1"), .title = QStringLiteral("Alarm")});
    QCoro::waitFor(mgr.showReminderNotification(item));
    advance(200);

    auto withdrawing = mgr.cancelMyNotification(QStringLiteral("n1"));
    advance(699);
    EXPECT_TRUE(toasts->cancelled.isEmpty());
    advance(1);
    EXPECT_EQ(toasts->cancelled, QList<int>{200});
    // Shown at 500, now 1400: 900 ms more.
    ASSERT_EQ(timers.size(), 2u);
    EXPECT_EQ(timers[1]->lastDelay(), std::chrono::milliseconds(900));
    // From here advance() drives the second timer, now the last in the list.
    advance(899);
    EXPECT_EQ(toasts->cancelled.size(), 1);
    advance(1);
    EXPECT_EQ(toasts->cancelled, (QList<int>{200, 201}));
    QCoro::waitFor(std::move(withdrawing));
}

TEST(LocalNotificationStartTest, AToastServiceThatFailsIsLoggedAndStartUpGoesOn)
{
    testsupport::AppTestEnvironment env;
    env.localNotifications->initializeAnswer = false;
    const auto started = env.start(true);
    ASSERT_TRUE(started.ok()) << started.error()->toStdString();
    EXPECT_EQ(LicenseRegistry::instance().licenses().size(), 2) << "the steps after it ran";

    // The fake keeps the settings even when it answers false, so the request can still be checked.
    EXPECT_EQ(env.localNotifications->settings.appName, QStringLiteral("Korimba"));
    EXPECT_EQ(env.localNotifications->settings.appUserModelId,
              QStringLiteral("Tessaront.Korimba.Windows.") + QStringLiteral(KORIMBA_VERSION));
    EXPECT_EQ(env.localNotifications->settings.activatorGuid, QStringLiteral("7dbfbd72-7e17-4d94-a2d7-c9366486e6df"));
    EXPECT_EQ(env.localNotifications->settings.desktopEntry, DesktopIdentity::desktopEntry);
    ASSERT_EQ(env.logger->errors.size(), 1);
    EXPECT_EQ(env.logger->errors.at(0).message,
              QStringLiteral("LocalNotificationMgr >> Failed to initialize local notifications"));

    // Later toasts still go to the service.
    QCoro::waitFor(LocalNotificationMgr::instance().showConnectionStateNotification(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_EQ(env.localNotifications->shown.size(), 1);
}

TEST(NotificationIdHelperTest, PureIdsAndLocationLevels)
{
    struct Case
    {
        const char *id;
        const char *pure;
        NotificationLocationLevel level;
    };
    // The pure id ends at the first underscore, so n1_2_3 gives n1, not n1_2. A level needs the
    // rest to be exactly one known digit: 9, 03, 2_3 and an empty rest all give the level all.
    const Case cases[] = {
        {"n1", "n1", NotificationLocationLevel::all},
        {"n1_1", "n1", NotificationLocationLevel::enterprise},
        {"n1_3", "n1", NotificationLocationLevel::unit},
        {"n1_4", "n1", NotificationLocationLevel::room},
        {"n1_9", "n1", NotificationLocationLevel::all},
        {"n1_03", "n1", NotificationLocationLevel::all},
        {"n1_2_3", "n1", NotificationLocationLevel::all},
        {"n1_", "n1", NotificationLocationLevel::all},
    };
    for (const Case &c : cases) {
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(NotificationIdHelper::getPureNotificationId(id), QString::fromLatin1(c.pure)) << c.id;
        EXPECT_EQ(NotificationIdHelper::isPureNotificationId(id), id == QString::fromLatin1(c.pure)) << c.id;
        EXPECT_EQ(NotificationIdHelper::getLocationLevel(id), c.level) << c.id;
    }
    // The pure id itself is not in the list, only its four suffixed forms in rising order.
    EXPECT_EQ(NotificationIdHelper::getAllPossibleIds(QStringLiteral("n1")),
              (QStringList{"n1_1", "n1_2", "n1_3", "n1_4"}));
}

} // namespace
