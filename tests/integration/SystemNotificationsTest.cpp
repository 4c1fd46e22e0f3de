#include "api/mqtt/PublicAnnouncementTopicData.h"
#include "api/wire/NotificationRecords.h"
#include "startup/AppInitializer.h"
#include "core/ServiceLocator.h"
#include "pipeline/ActiveNotificationItemModel.h"
#include "pipeline/LocalNotificationMgr.h"
#include "platform/FreedesktopNotifications.h"
#include "platform/HardwareServiceFactory.h"
#include "platform/LocalNotificationPluginWrapper.h"
#include "platform/ShownToastStorage.h"
#include "support/FakeDeviceInfoSource.h"
#include "support/EventLoopFlush.h"
#include "support/FakeNotificationServer.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/QtPrinters.h"
#include "support/RecordingLogger.h"
#include "support/RouterProbe.h"
#include "support/ScopedNavigation.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::FakeNotificationServer;
using testsupport::waitFor;

namespace {

MyNotificationDto notification(const std::string &id, std::optional<std::string> name = std::nullopt,
                               std::optional<std::int64_t> priority = std::nullopt)
{
    MyNotificationDto n;
    n.id = id;
    n.alert.priority = priority;
    n.title = "Call " + id;
    n.type = NotificationType::simpletext;
    n.loc = "Room 4";
    n.locType = LocationType::room;
    n.name = std::move(name);
    return n;
}

// The toasts of the program at a fake notification server on a private bus.
class SystemNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KORIMBA_SKIP_WITHOUT_NOTIFICATION_BUS(server);
        service = std::make_shared<FreedesktopNotifications>(server.clientBus());
        mgr = std::make_unique<LocalNotificationMgr>(std::make_shared<LocalNotificationPluginWrapper>(service));
        ASSERT_TRUE(QCoro::waitFor(service->initialize(QStringLiteral("Korimba"), QString(), {})));
    }

    // The ids the server closed, once it has closed that many.
    QList<uint> closedOnce(int count) const
    {
        waitFor([&] { return server.closed.size() >= count; }, 3000);
        return server.closed;
    }

    FakeNotificationServer server;
    std::shared_ptr<FreedesktopNotifications> service;
    std::unique_ptr<LocalNotificationMgr> mgr;
};

TEST_F(SystemNotificationsTest, ShowsReplacesByIdAndWithdrawsByIdAndAll)
{
    QCoro::waitFor(mgr->showMyNotification(notification("n1", "Ann <b>& Bo</b>")));
    ASSERT_EQ(server.notified.size(), 1);
    const auto shown = server.notified.at(0);
    EXPECT_EQ(shown.appName, QStringLiteral("Korimba"));
    EXPECT_EQ(shown.replacesId, 0u);
    EXPECT_EQ(shown.summary, QStringLiteral("Call n1"));
    // The server reads markup: outside text reaches it escaped.
    EXPECT_EQ(shown.body, QStringLiteral("Room 4: Ann &lt;b&gt;&amp; Bo&lt;/b&gt;"));
    EXPECT_TRUE(shown.actions.contains(QStringLiteral("default")));

    const ActiveNotificationItemModel item({.id = QStringLiteral("n1"), .title = QStringLiteral("Call n1"),
                                            .locationName = QStringLiteral("Room 4")});
    QCoro::waitFor(mgr->showReminderNotification(item));
    QCoro::waitFor(mgr->showReminderNotification(item));
    QCoro::waitFor(mgr->showConnectionStateNotification(QStringLiteral("Lost"), QStringLiteral("Broker")));
    QCoro::waitFor(mgr->showConnectionStateNotification(QStringLiteral("Lost"), QStringLiteral("Broker again")));
    ASSERT_EQ(server.notified.size(), 5);
    const uint reminder = server.notified.at(1).id;
    EXPECT_EQ(server.notified.at(1).summary, QStringLiteral("Reminder: Call n1"));
    EXPECT_EQ(server.notified.at(2).replacesId, reminder);
    EXPECT_EQ(server.notified.at(4).replacesId, server.notified.at(3).id);

    // Withdrawn a moment after showing: the toast is held as long again first.
    QCoro::waitFor(mgr->cancelMyNotification(QStringLiteral("n1")));
    EXPECT_EQ(closedOnce(2), (QList<uint>{shown.id, reminder}));
    QCoro::waitFor(mgr->cancelMyNotification(QStringLiteral("n1")));
    EXPECT_EQ(server.closed.size(), 2);

    QCoro::waitFor(mgr->cancelAllNotifications());
    EXPECT_EQ(closedOnce(3), (QList<uint>{shown.id, reminder, server.notified.at(3).id}));

    // A new show after the withdrawal is a new toast.
    QCoro::waitFor(mgr->showConnectionStateNotification(QStringLiteral("Lost"), QStringLiteral("Broker")));
    EXPECT_EQ(server.notified.last().replacesId, 0u);
}

// How long a toast stays: an alert's until the program withdraws it, the
// others as the server's default and their urgency say.
TEST_F(SystemNotificationsTest, EachToastCarriesTheUrgencyOfItsAlertsPriorityItsCategoryAndHowLongItStays)
{
    // The freedesktop urgency levels.
    constexpr uchar normal = 1;
    constexpr uchar critical = 2;
    const struct
    {
        std::optional<std::int64_t> priority;
        uchar urgency;
    } cases[] = {{std::nullopt, normal}, {0, normal}, {3, normal}, {5, normal},
                 {7, normal}, {8, critical}, {10, critical}};
    for (const auto &c : cases)
        QCoro::waitFor(mgr->showMyNotification(notification("n" + std::to_string(c.priority.value_or(-1)), {}, c.priority)));
    QCoro::waitFor(mgr->showPublicAnnouncement(
        PublicAnnouncementTopicData{QStringLiteral("u1"), LocationType::unit, notification("p1", {}, 9)}));
    ActiveNotificationItemModel::Fields reminder{.id = QStringLiteral("n9"), .title = QStringLiteral("Call n9"),
                                                 .priority = 9};
    QCoro::waitFor(mgr->showReminderNotification(ActiveNotificationItemModel(reminder)));
    reminder.id = QStringLiteral("n3");
    reminder.priority = 3;
    QCoro::waitFor(mgr->showReminderNotification(ActiveNotificationItemModel(reminder)));
    QCoro::waitFor(mgr->showConnectionStateNotification(QStringLiteral("Lost"), QStringLiteral("Broker")));

    const std::size_t count = std::size(cases);
    ASSERT_EQ(server.notified.size(), qsizetype(count + 4));
    const auto urgency = [&](qsizetype i) {
        const QVariant hint = server.notified.at(i).hints.value(QStringLiteral("urgency"));
        // A byte on the wire, not any number.
        EXPECT_EQ(hint.metaType(), QMetaType::fromType<uchar>()) << i;
        return hint.value<uchar>();
    };
    const auto category = [&](qsizetype i) { return server.notified.at(i).hints.value(QStringLiteral("category")).toString(); };
    // Never expires and is not taken away by a click, or the server's default.
    const auto staysUntilWithdrawn = [&](qsizetype i) {
        const auto &shown = server.notified.at(i);
        const QVariant resident = shown.hints.value(QStringLiteral("resident"));
        if (shown.expireTimeout == 0 && resident.metaType() == QMetaType::fromType<bool>() && resident.toBool())
            return true;
        EXPECT_EQ(shown.expireTimeout, -1) << i;
        EXPECT_FALSE(resident.isValid()) << i;
        return false;
    };
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].priority.value_or(-1));
        EXPECT_EQ(urgency(qsizetype(i)), cases[i].urgency);
        EXPECT_EQ(category(qsizetype(i)), QStringLiteral("x-korimba.notification"));
        EXPECT_TRUE(staysUntilWithdrawn(qsizetype(i)));
    }
    // Announcements are never withdrawn one by one: theirs go as the server says.
    const qsizetype announcement = qsizetype(count);
    EXPECT_EQ(urgency(announcement), critical);
    EXPECT_EQ(category(announcement), QStringLiteral("x-korimba.notification"));
    EXPECT_FALSE(staysUntilWithdrawn(announcement));
    EXPECT_EQ(urgency(announcement + 1), critical);
    EXPECT_EQ(category(announcement + 1), QStringLiteral("x-korimba.reminder"));
    EXPECT_FALSE(staysUntilWithdrawn(announcement + 1));
    EXPECT_EQ(urgency(announcement + 2), normal);
    EXPECT_FALSE(staysUntilWithdrawn(announcement + 2));
    // Without the connection no alert arrives: that toast stays too, by its urgency.
    EXPECT_EQ(urgency(announcement + 3), critical);
    EXPECT_EQ(category(announcement + 3), QStringLiteral("network.disconnected"));
    EXPECT_FALSE(staysUntilWithdrawn(announcement + 3));
}

// The server finds the program's name and icon by its desktop entry, and
// keeps a toast's actions for a program it knows.
TEST_F(SystemNotificationsTest, EveryToastNamesTheProgramsDesktopEntry)
{
    ServiceLocator::registerSingleton<HardwareServiceFactory>(
        std::make_shared<HardwareServiceFactory>(std::make_shared<testsupport::FakeDeviceInfoSource>()));
    QCoro::waitFor(mgr->init());
    QCoro::waitFor(mgr->showMyNotification(notification("n1", "Ann")));
    QCoro::waitFor(mgr->showPublicAnnouncement(
        PublicAnnouncementTopicData{QStringLiteral("u1"), LocationType::unit, notification("p1")}));
    QCoro::waitFor(mgr->showReminderNotification(
        ActiveNotificationItemModel(ActiveNotificationItemModel::Fields{.id = QStringLiteral("n1"), .title = QStringLiteral("Call")})));
    QCoro::waitFor(mgr->showConnectionStateNotification(QStringLiteral("Lost"), QStringLiteral("Broker")));

    ASSERT_EQ(server.notified.size(), 4);
    for (const FakeNotificationServer::Notification &toast : server.notified) {
        SCOPED_TRACE(toast.summary.toStdString());
        EXPECT_EQ(toast.appName, QStringLiteral("Korimba"));
        const QVariant entry = toast.hints.value(QStringLiteral("desktop-entry"));
        EXPECT_EQ(entry.metaType(), QMetaType::fromType<QString>());
        EXPECT_EQ(entry.toString(), QStringLiteral(KORIMBA_APP_ID));
        EXPECT_EQ(toast.appIcon, QStringLiteral(KORIMBA_APP_ID));
    }
}

TEST_F(SystemNotificationsTest, AWithdrawalRightAfterTheShowIsNotOvertakenByIt)
{
    // Both started without waiting, as the notifier and a quick accept would.
    auto show = mgr->showMyNotification(notification("n2"));
    auto withdraw = mgr->cancelMyNotification(QStringLiteral("n2"));
    ASSERT_TRUE(waitFor([&] { return server.closed.size() == 1; }, 3000));
    ASSERT_EQ(server.notified.size(), 1);
    EXPECT_EQ(server.closed.at(0), server.notified.at(0).id);
}

TEST_F(SystemNotificationsTest, ANotificationShownAgainLeavesNoToastBehindWhenItEnds)
{
    // The next escalation level brings the same notification again.
    QCoro::waitFor(mgr->showMyNotification(notification("n4")));
    QCoro::waitFor(mgr->showMyNotification(notification("n5")));
    QCoro::waitFor(mgr->showMyNotification(notification("n4")));
    QCoro::waitFor(mgr->cancelMyNotification(QStringLiteral("n4")));

    // What the server still shows: every id it answered, less those closed.
    const auto onDesk = [&] {
        QStringList summaries;
        QList<uint> seen;
        for (const auto &n : server.notified) {
            if (!seen.contains(n.id) && !server.closed.contains(n.id))
                summaries << n.summary;
            seen << n.id;
        }
        return summaries;
    };
    EXPECT_TRUE(waitFor([&] { return onDesk() == QStringList{QStringLiteral("Call n5")}; }, 3000)) << onDesk().join(", ").toStdString();
    EXPECT_EQ(QSet<uint>(server.closed.cbegin(), server.closed.cend()).size(), server.closed.size()) << "none closed twice";
}

TEST_F(SystemNotificationsTest, ATapOpensTheRouteItsToastCarries)
{
    testsupport::ScopedNavigation navigation;
    testsupport::RouterProbe probe(navigation.router());
    ServiceLocator::registerSingleton<HardwareServiceFactory>(
        std::make_shared<HardwareServiceFactory>(std::make_shared<testsupport::FakeDeviceInfoSource>()));
    const StreamSubscription taps = AppInitializer::followNotificationTaps(*mgr);
    QCoro::waitFor(mgr->init());
    QCoro::waitFor(mgr->showMyNotification(notification("n3")));
    QCoro::waitFor(mgr->showConnectionStateNotification(QStringLiteral("Lost"), QStringLiteral("Broker")));
    ASSERT_EQ(server.notified.size(), 2);

    // Another program's toast is not ours to follow.
    server.click(server.notified.at(1).id + 100);
    server.click(server.notified.at(0).id);
    ASSERT_TRUE(waitFor([&] { return probe.screen() == QStringLiteral("NotificationDetailsView"); }, 3000));
    EXPECT_EQ(probe.location(), QStringLiteral("/notifications/n3?type=simpletext&unlockDevice=false&isUserAction=true"));

    server.click(server.notified.at(1).id);
    ASSERT_TRUE(waitFor([&] { return probe.location() == QStringLiteral("/systemstatus"); }, 3000));
}

// A server that stalls answers a show after its limit: the toast is on the
// desk all the same, and is withdrawn with its alert; one withdrawn before the
// late answer, within the limit or after it, goes the moment the answer comes.
TEST_F(SystemNotificationsTest, AToastAnsweredAfterTheLimitIsStillWithdrawn)
{
    enum class Withdrawn { afterTheAnswer, afterTheLimit, withinTheLimit };
    for (const Withdrawn when : {Withdrawn::afterTheAnswer, Withdrawn::afterTheLimit, Withdrawn::withinTheLimit}) {
        SCOPED_TRACE(int(when));
        server.notifyAnswerDelayMs = FreedesktopNotifications::callTimeoutMs + 1000;
        const qsizetype shownBefore = server.notified.size();
        const qsizetype closedBefore = server.closed.size();
        QCoro::Task<void> show = mgr->showMyNotification(notification("late"));
        if (when == Withdrawn::withinTheLimit)
            QCoro::waitFor(mgr->cancelMyNotification(QStringLiteral("late")));
        QCoro::waitFor(std::move(show));
        if (when == Withdrawn::afterTheLimit)
            QCoro::waitFor(mgr->cancelMyNotification(QStringLiteral("late")));
        ASSERT_TRUE(waitFor([&] { return server.notified.size() > shownBefore; }, 5000));
        const uint lateId = server.notified.last().id;
        server.notifyAnswerDelayMs = 0;
        if (when == Withdrawn::afterTheAnswer) {
            // A call answered after the late answer: the bus keeps their
            // order, so the program has taken that one in by then.
            const QDBusMessage ping = QDBusMessage::createMethodCall(
                FreedesktopNotifications::serviceName, FreedesktopNotifications::objectPath,
                FreedesktopNotifications::interfaceName, QStringLiteral("GetCapabilities"));
            const QDBusPendingCall pong = server.clientBus().asyncCall(ping);
            ASSERT_TRUE(waitFor([&] { return pong.isFinished(); }, 3000));
            testsupport::flushQueuedCalls();
            QCoro::waitFor(mgr->cancelMyNotification(QStringLiteral("late")));
        }
        ASSERT_TRUE(waitFor([&] { return server.closed.size() > closedBefore; }, 3000));
        EXPECT_EQ(server.closed.last(), lateId);
        EXPECT_TRUE(ShownToastStorage().toasts().isEmpty()) << "nothing left for the next run to withdraw";
    }
}

// A server that stalls past the bus's own default limit (25 s) still puts the
// toast on the desk when it wakes: withdrawn meanwhile, it goes when the answer comes.
TEST_F(SystemNotificationsTest, AToastAnsweredAfterALongStallIsStillWithdrawn)
{
    server.notifyAnswerDelayMs = 26000;
    QCoro::Task<void> show = mgr->showMyNotification(notification("stalled"));
    QCoro::waitFor(mgr->cancelMyNotification(QStringLiteral("stalled")));
    QCoro::waitFor(std::move(show));
    ASSERT_TRUE(waitFor([&] { return !server.notified.isEmpty(); }, 30000));
    EXPECT_EQ(closedOnce(1), QList<uint>{server.notified.last().id});
}

// A server that quits takes its toasts along, and the next one numbers its
// own from 1 again: the old ids must not close, replace or report the taps of
// the new server's toasts.
TEST(SystemNotificationsRestartTest, TheToastsOfAServerThatQuitNameNoneOfTheNextServers)
{
    FakeNotificationServer bus;
    KORIMBA_SKIP_WITHOUT_NOTIFICATION_BUS(bus);
    ServiceLocator::reset();
    ServiceLocator::registerSingleton<KeyValueStore>(std::make_shared<testsupport::InMemoryKeyValueStore>());
    const auto reset = qScopeGuard([] { ServiceLocator::reset(); });
    QStringList taps;
    FreedesktopNotifications service(bus.clientBus());
    ASSERT_TRUE(
        QCoro::waitFor(service.initialize(QStringLiteral("Korimba"), QString(), [&](std::optional<QString> payload) {
            taps << payload.value_or(QString());
        })));
    const auto show = [&](int id, const QString &payload) {
        return QCoro::waitFor(service.show(id, QStringLiteral("t"), QStringLiteral("b"), payload));
    };
    ASSERT_TRUE(show(200, QStringLiteral("/a")));
    ASSERT_TRUE(show(201, QStringLiteral("/b")));
    bus.release();
    ASSERT_TRUE(bus.serveAgain());
    // A round trip after the owner's change: the bus has told of it by then.
    const QDBusPendingCall pong = bus.clientBus().asyncCall(
        QDBusMessage::createMethodCall(FreedesktopNotifications::serviceName, FreedesktopNotifications::objectPath,
                                       FreedesktopNotifications::interfaceName, QStringLiteral("GetCapabilities")));
    ASSERT_TRUE(waitFor([&] { return pong.isFinished(); }, 3000));
    testsupport::flushQueuedCalls();
    ASSERT_TRUE(show(202, QStringLiteral("/c")));
    ASSERT_TRUE(show(203, QStringLiteral("/d")));
    ASSERT_EQ(bus.notified.at(2).id, bus.notified.at(0).id) << "the new server reuses the old ids";

    QCoro::waitFor(service.cancel(200));
    ASSERT_TRUE(show(201, QStringLiteral("/b")));
    EXPECT_EQ(bus.notified.last().replacesId, 0u) << "a new toast, not the one the old id now names";
    bus.click(bus.notified.at(2).id);
    ASSERT_TRUE(waitFor([&] { return !taps.isEmpty(); }, 3000));
    EXPECT_EQ(taps, QStringList{QStringLiteral("/c")});
    QCoro::waitFor(service.cancel(202));
    EXPECT_EQ(bus.closed, QList<uint>{bus.notified.at(2).id}) << "only the toast withdrawn closes";
    EXPECT_EQ(ShownToastStorage().toasts().size(), 2) << "the old server's toasts are not kept for the next run";
}

// The shows under way share one timer for their limits: a stalled show behind
// answered ones still ends at its own limit, twice over, and the shows after
// it are answered as before.
TEST_F(SystemNotificationsTest, AStalledShowBehindAnsweredOnesEndsAtItsLimit)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int base = 10 * round;
        EXPECT_TRUE(
            QCoro::waitFor(service->show(base + 1, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("/a"))));
        server.notifyAnswerDelayMs = FreedesktopNotifications::callTimeoutMs + 1000;
        EXPECT_FALSE(
            QCoro::waitFor(service->show(base + 2, QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("/b"))));
        server.notifyAnswerDelayMs = 0;
        EXPECT_TRUE(
            QCoro::waitFor(service->show(base + 3, QStringLiteral("C"), QStringLiteral("x"), QStringLiteral("/c"))));
        ASSERT_TRUE(waitFor([&] { return server.notified.size() == 3 * (round + 1); }, 5000));
    }
}

// A run that ended without withdrawing its toasts (killed, say) leaves them
// in the store: the next run withdraws them at the same server, and never
// closes an id at another one, where it names someone else's toast.
TEST(SystemNotificationsLeftoverTest, TheNextRunWithdrawsWhatARunLeftAtTheSameServerOnly)
{
    FakeNotificationServer first;
    KORIMBA_SKIP_WITHOUT_NOTIFICATION_BUS(first);
    FakeNotificationServer other;
    KORIMBA_SKIP_WITHOUT_NOTIFICATION_BUS(other);
    ServiceLocator::reset();
    ServiceLocator::registerSingleton<KeyValueStore>(std::make_shared<testsupport::InMemoryKeyValueStore>());
    const auto reset = qScopeGuard([] { ServiceLocator::reset(); });
    const auto leaveToasts = [](FakeNotificationServer &server, int count) {
        FreedesktopNotifications run(server.clientBus());
        EXPECT_TRUE(QCoro::waitFor(run.initialize(QStringLiteral("Korimba"), QString(), {})));
        for (int id = 200; id < 200 + count; ++id)
            QCoro::waitFor(run.show(id, QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("/home")));
    };
    const auto nextRun = [](FakeNotificationServer &server) {
        FreedesktopNotifications run(server.clientBus());
        EXPECT_TRUE(QCoro::waitFor(run.initialize(QStringLiteral("Korimba"), QString(), {})));
    };

    leaveToasts(first, 2);
    ASSERT_EQ(first.notified.size(), 2);
    // One withdrawn in its own run is not closed twice.
    {
        FreedesktopNotifications run(first.clientBus());
        QCoro::waitFor(run.initialize(QStringLiteral("Korimba"), QString(), {}));
        ASSERT_TRUE(waitFor([&] { return first.closed.size() == 2; }, 3000));
        QCoro::waitFor(run.show(200, QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("/home")));
        QCoro::waitFor(run.cancel(200));
    }
    EXPECT_EQ(first.closed, (QList<uint>{first.notified.at(0).id, first.notified.at(1).id, first.notified.at(2).id}));
    EXPECT_TRUE(ShownToastStorage().toasts().isEmpty());

    leaveToasts(first, 1);
    const qsizetype closedAtFirst = first.closed.size();
    nextRun(other);
    QTest::qWait(200);
    EXPECT_TRUE(other.closed.isEmpty()) << "another server's ids name other toasts";
    nextRun(first);
    QTest::qWait(200);
    EXPECT_EQ(first.closed.size(), closedAtFirst) << "dropped once another server was met";
}

TEST(SystemNotificationsWithoutServerTest, InitialisingAnswersFalseWhenNoServerAnswers)
{
    FakeNotificationServer bus;
    KORIMBA_SKIP_WITHOUT_NOTIFICATION_BUS(bus);
    // The bus stays, its one notification server leaves.
    bus.release();
    FreedesktopNotifications service(bus.clientBus());
    EXPECT_FALSE(QCoro::waitFor(service.initialize(QStringLiteral("Korimba"), QString(), {})));
    // Later calls still go out and fail quietly.
    QCoro::waitFor(service.show(200, QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("/home")));
    QCoro::waitFor(service.cancel(200));
    EXPECT_TRUE(bus.notified.isEmpty());
}

// A burst of toasts while the server is gone costs one failure, not one for
// each; the first toast after it comes back is shown.
TEST(SystemNotificationsWithoutServerTest, AServerThatLeftFailsOnceAndShowsAgainOnceItIsBack)
{
    FakeNotificationServer bus;
    KORIMBA_SKIP_WITHOUT_NOTIFICATION_BUS(bus);
    ServiceLocator::reset();
    const auto reset = qScopeGuard([] { ServiceLocator::reset(); });
    auto logger = std::make_shared<testsupport::RecordingLogger>();
    ServiceLocator::registerSingleton<Logger>(logger);
    FreedesktopNotifications service(bus.clientBus());
    ASSERT_TRUE(QCoro::waitFor(service.initialize(QStringLiteral("Korimba"), QString(), {})));
    ASSERT_TRUE(QCoro::waitFor(service.show(200, QStringLiteral("before"), QStringLiteral("b"), QStringLiteral("/home"))));
    bus.release();
    for (int id = 201; id < 221; ++id)
        EXPECT_FALSE(QCoro::waitFor(service.show(id, QStringLiteral("gone"), QStringLiteral("b"), QStringLiteral("/home"))));
    EXPECT_EQ(logger->errors.size() + logger->records.size(), 1);

    ASSERT_TRUE(bus.serveAgain());
    // The bus tells of the new owner.
    EXPECT_TRUE(waitFor(
        [&] { return QCoro::waitFor(service.show(221, QStringLiteral("back"), QStringLiteral("b"), QStringLiteral("/home"))); },
        3000));
    ASSERT_EQ(bus.notified.size(), 2);
    EXPECT_EQ(bus.notified.back().summary, QStringLiteral("back"));
}

} // namespace
