/*
 * Runs a NotificationNotifierMgr against fakes for the tone queue, the full-screen view, the toast
 * plugin, the server and the timers, and checks what rings, what shows, what is reported as
 * delivered and what stays pending. The fixture owns the fakes and hands them to the notifier; a
 * test feeds in notifications, connection statuses or server answers and then reads the lists that
 * the fakes filled. Receipts and syncs finish outside the call that caused them, so QCoro::waitFor
 * on a call is usually followed by flushQueuedCalls before the lists are compared. Time passes for
 * the notifier's timers only when a test advances them, which lets retry delays be checked to the
 * millisecond.
 */
#include "app/messages/BannerStatusHelper.h"
#include "core/Completer.h"
#include "core/ServiceLocator.h"
#include "pipeline/FullScreenNotificationDisplayer.h"
#include "pipeline/LocalNotificationMgr.h"
#include "pipeline/NotificationNotifierMgr.h"
#include "pipeline/RingtoneVibrationMgr.h"
#include "support/EventLoopFlush.h"
#include "support/FakeLocalNotificationPluginWrapper.h"
#include "support/ManualTimerSet.h"
#include "support/RecordingLogger.h"

#include <QCoroTask>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using SyncAnswer = RestResponse<std::vector<MyNotificationDto>>;

// Builds the title from the id, so that toastTitles() can be compared with plain ids: "n1" gives
// "Call n1". The level stays unset, which one test relies on to compare a delivery without a level
// with one at level 0.
MyNotificationDto notification(const std::string &id, std::optional<NotificationDisplayMode> mode = std::nullopt)
{
    MyNotificationDto n;
    n.id = id;
    n.title = "Call " + id;
    n.type = NotificationType::simpletext;
    n.loc = "Room 4";
    n.locType = LocationType::room;
    n.alert.mode = mode;
    n.alert.unlock = true;
    return n;
}

// Records what the notifier asks of the queue; queueing may be held open,
// as the real queue holds it while the volume is raised and the sound starts.
class FakeQueue : public RingtoneVibrationMgr
{
public:
    QCoro::Task<void> init() override { co_return; }
    QCoro::Task<void> queueNotificationTone(MyNotificationDto n, bool isPublicAnnouncement) override
    {
        // Recorded before the wait below, so a test sees that the tone was asked for even while
        // queueing is held open.
        tones << QString::fromStdString(n.id) + (isPublicAnnouncement ? QStringLiteral(" (announcement)") : QString());
        // The local copy keeps the Completer alive while this coroutine is suspended, even if the
        // test replaces or clears the member meanwhile.
        if (const auto hold = held)
            co_await hold->future();
    }
    QCoro::Task<void> queueItem(RingtoneVibrationQueueItem item) override
    {
        items.push_back(item);
        co_return;
    }
    QCoro::Task<void> stop(QString id) override
    {
        stopped << id;
        co_return;
    }
    QCoro::Task<void> clearAll() override { co_return; }
    QCoro::Task<void> playDisconnectSound() override
    {
        // Counts requests to sound the alarm, so a test can tell one alarm from a repeated one;
        // disconnectStops does the same for silencing it.
        ++disconnectSounds;
        co_return;
    }
    QCoro::Task<void> stopDisconnectSound() override
    {
        ++disconnectStops;
        co_return;
    }
    QCoro::Task<void> dispose() override { co_return; }

    QStringList tones;
    std::vector<RingtoneVibrationQueueItem> items;
    QStringList stopped;
    int disconnectSounds = 0;
    int disconnectStops = 0;
    // Null lets queueing finish at once. When set, one Completer is shared by the calls waiting on
    // it, so completing it once releases them together.
    std::shared_ptr<Completer<bool>> held;
};

// Stands in for the full-screen view. A call is recorded whatever the answer, so shown also holds
// notifications for which no window could be raised.
class FakeDisplayer : public FullScreenNotificationDisplayer
{
public:
    bool show(const MyNotificationDto &n) override
    {
        shown << QString::fromStdString(n.id);
        return windowRaised;
    }
    QStringList shown;
    // False as when there is no window to bring before the user.
    bool windowRaised = true;
};

// Builds a connection status: the first argument lists the services that are down, so an empty
// list means everything is connected, and the second says what just changed. The two are
// independent, so a service can report a change while another one is still down.
SystemConnectionStatusData status(QList<SystemServiceType> down, ServiceConnectionUpdates changes = {})
{
    return {.disconnectedServices = std::move(down), .updatedServices = std::move(changes)};
}

// Holds the fakes, the canned server answers and the notifier under test. The defaults describe a
// server that takes receipts with 200 but fails syncs with 503, because syncListed starts out
// empty; a test that needs a sync to succeed has to set it.
class NotificationNotifierMgrTest : public ::testing::Test
{
protected:
    // GoogleTest calls this after the fixture's members are built, so the notifier already exists
    // before the logger and the displayer are registered. It can find these two fakes only by
    // looking them up when it needs them, not in its constructor.
    void SetUp() override
    {
        ServiceLocator::reset();
        ServiceLocator::registerSingleton<Logger>(logger);
        ServiceLocator::registerSingleton<FullScreenNotificationDisplayer>(displayer);
        // The banner status belongs to a process-wide instance that outlives a test, so a
        // connection loss left over from an earlier test would otherwise show up here.
        BannerStatusHelper::instance().isConnectionLost.setValue(false);
    }
    void TearDown() override { ServiceLocator::reset(); }

    // The lambdas read the fixture's members at the time of each call, so a test can change the
    // server's answers after the notifier is built.
    NotificationNotifierMgr::Server server()
    {
        return {.updateNotificationStatus = [this](QString id, NotificationStatus s) -> QCoro::Task<RestResponse<void>> {
                    // Noted before the answer is chosen, so receipts counts attempts, refused ones
                    // included. The retry tests depend on this.
                    receipts << id;
                    EXPECT_EQ(s, NotificationStatus::delivered);
                    // Queued answers are used up first, then receiptStatus applies: with {500,
                    // 200} queued, the first attempt fails, the second is taken, and a third would
                    // get receiptStatus.
                    const int answer = receiptStatuses.isEmpty() ? receiptStatus : receiptStatuses.takeFirst();
                    co_return RestResponse<void>::synthetic(answer, QStringLiteral("receipt refused"));
                },
                .syncAlerts = [this]() -> QCoro::Task<SyncAnswer> {
                    // Counted when the question is asked, not when it is answered, so a held or
                    // failing sync is included.
                    ++syncs;
                    std::optional<std::vector<MyNotificationDto>> listed;
                    if (holdEachSync) {
                        const auto own = std::make_shared<HeldSync>();
                        // Stored before the wait, so the test can find this question and answer
                        // it; heldSyncs is thus in the order of asking, oldest first. The
                        // coroutine shares ownership, so clearing the list does not destroy what
                        // it waits on.
                        heldSyncs.push_back(own);
                        co_await own->answered.future();
                        // Read after the wait, because answer() fills in the list only when the
                        // test decides to reply.
                        listed = own->listed;
                    } else {
                        if (const auto hold = syncHeld)
                            co_await hold->future();
                        // Also read after the hold ends: the reply carries the list as it stands
                        // on release, not as it was when the sync was asked.
                        listed = syncListed;
                    }
                    // No list means that the server failed, which differs from an empty list: that
                    // is a valid answer saying nothing alerts any more, and it withdraws what is
                    // pending.
                    if (!listed)
                        co_return SyncAnswer::synthetic(503, QStringLiteral("down"));
                    co_return SyncAnswer(RestHttpResponse::synthetic(200), *listed);
                }};
    }

    // One sync's question, answered when the test says, with what it says.
    struct HeldSync
    {
        Completer<bool> answered;
        std::optional<std::vector<MyNotificationDto>> listed;
    };
    void answer(HeldSync &sync, std::vector<MyNotificationDto> listed)
    {
        // The list has to be in place before the question completes, since the waiting coroutine
        // reads it as soon as it resumes.
        sync.listed = std::move(listed);
        sync.answered.complete(true);
        testsupport::flushQueuedCalls();
    }
    // Completes the question without a list, which the server lambda turns into a 503.
    void fail(HeldSync &sync)
    {
        sync.answered.complete(true);
        testsupport::flushQueuedCalls();
    }

    QStringList toastTitles() const
    {
        QStringList titles;
        for (const auto &s : toasts->shown)
            titles << s.title;
        return titles;
    }
    bool bannerShown() const { return BannerStatusHelper::instance().isConnectionLost.value(); }

    std::shared_ptr<testsupport::RecordingLogger> logger = std::make_shared<testsupport::RecordingLogger>();
    std::shared_ptr<FakeDisplayer> displayer = std::make_shared<FakeDisplayer>();
    std::shared_ptr<testsupport::FakeLocalNotificationPluginWrapper> toasts =
        std::make_shared<testsupport::FakeLocalNotificationPluginWrapper>();
    // Every toast shown long ago: withdrawn without the short wait.
    LocalNotificationMgr local{toasts, {.elapsedMs = [] { return qint64(5000); }}};
    FakeQueue queue;
    // The ids for which a delivered receipt was attempted, in order, with one entry per attempt.
    QStringList receipts;
    int receiptStatus = 200;
    // Answers to the next receipts, before receiptStatus.
    QList<int> receiptStatuses;
    // Nothing waits on the real clock through this factory; a retry or a short wait comes due only
    // through advance().
    testsupport::ManualTimerSet timers;
    int syncs = 0;
    std::optional<std::vector<MyNotificationDto>> syncListed;
    std::shared_ptr<Completer<bool>> syncHeld;
    // Each sync waits for its own answer.
    bool holdEachSync = false;
    std::vector<std::shared_ptr<HeldSync>> heldSyncs;
    // Declared last on purpose of order: members are built from top to bottom and destroyed in
    // reverse, so the queue, the toasts and the timers exist before the notifier refers to them
    // and outlive it.
    NotificationNotifierMgr notifier{queue, local, server(), timers.factory()};
};

// A mode the program does not know shows a toast too: an alert nobody sees
// is worse than one shown as a banner.
TEST_F(NotificationNotifierMgrTest, EveryModeButFullScreenShowsASystemNotificationAndAllRing)
{
    struct Case
    {
        std::optional<NotificationDisplayMode> mode;
        bool windowRaised;
        bool fullScreen;
        bool toast;
    };
    // The columns are mode, windowRaised, fullScreen and toast. The last two rows differ only in
    // whether a window can be raised: the view is asked in both, but the toast is added only when
    // that fails.
    const std::vector<Case> cases{{std::nullopt, true, false, true},
                                  {NotificationDisplayMode::banner, true, false, true},
                                  {NotificationDisplayMode::swaggerGeneratedUnknown, true, false, true},
                                  {NotificationDisplayMode::fullscreen, true, true, false},
                                  // No window to bring before the user: the view alone would go unseen.
                                  {NotificationDisplayMode::fullscreen, false, true, true}};
    int n = 0;
    for (const Case &c : cases) {
        const std::string id = "n" + std::to_string(++n);
        const QString qid = QString::fromStdString(id);
        // The toasts of earlier cases stay in the list, so only the increase belongs to this case.
        const int toastsBefore = int(toasts->shown.size());
        displayer->windowRaised = c.windowRaised;
        QCoro::waitFor(notifier.notify(notification(id, c.mode)));
        SCOPED_TRACE(id);
        EXPECT_TRUE(notifier.isPending(qid));
        EXPECT_TRUE(queue.tones.contains(qid));
        EXPECT_EQ(displayer->shown.contains(qid), c.fullScreen);
        EXPECT_EQ(int(toasts->shown.size()) - toastsBefore, c.toast ? 1 : 0);
    }
    // Receipts may still be under way when notify finishes. The expected order follows the counter
    // that named the cases n1 to n5.
    testsupport::flushQueuedCalls();
    EXPECT_EQ(receipts, (QStringList{"n1", "n2", "n3", "n4", "n5"}));
}

TEST_F(NotificationNotifierMgrTest, ARefusedReceiptIsLoggedAndTheAlertGoesAhead)
{
    // This answer also leads to a later retry, but no time passes here, so only the first attempt
    // and its warning are seen.
    receiptStatus = 500;
    QCoro::waitFor(notifier.notify(notification("n1")));
    testsupport::flushQueuedCalls();
    EXPECT_EQ(queue.tones, QStringList{"n1"});
    EXPECT_EQ(toastTitles(), QStringList{"Call n1"});
    // Looks for the first warning, not the first record, so that log entries at other levels do
    // not matter.
    const auto warning = std::find_if(logger->records.cbegin(), logger->records.cend(),
                                      [](const auto &r) { return r.level == AppLogLevel::warning; });
    ASSERT_NE(warning, logger->records.cend());
    EXPECT_EQ(warning->message, QStringLiteral("Failed to update notification status to delivered. {id} {message}"));
    EXPECT_EQ(warning->messageArgs, (QStringList{"n1", "receipt refused"}));
}

TEST_F(NotificationNotifierMgrTest, AReceiptLostOnTheWayIsSentAgainLaterEachTimeUntilTakenButARefusalIsFinal)
{
    using namespace std::chrono_literals;
    struct Case
    {
        const char *what;
        QList<int> answers;
        // The waits after which it was sent again.
        QList<std::chrono::milliseconds> waits;
    };
    // The answers 499, 503, 408 and 500 lead to another attempt, while 404 and 403 end it. In the
    // first row the attempts come at 0 s, 1 s, 3 s and 7 s, because each wait is counted from the
    // failure before it.
    const Case cases[] = {
        {"refused connection, down, timed out, then taken", {499, 503, 408, 200}, {1000ms, 2000ms, 4000ms}},
        {"a server error, then taken", {500, 200}, {1000ms}},
        {"unknown to the server", {404}, {}},
        {"not allowed", {403}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh id for each case, since a notification still pending from an earlier case would
        // not be delivered, and so not reported, a second time.
        const std::string id = std::string("r-") + c.what;
        receipts.clear();
        receiptStatuses = c.answers;
        QCoro::waitFor(notifier.notify(notification(id)));
        testsupport::flushQueuedCalls();
        ASSERT_EQ(receipts.size(), 1);
        for (const auto wait : c.waits) {
            const qsizetype before = receipts.size();
            // Stopping one millisecond short and then taking the last step pins the delay from
            // both sides: for 2000 ms nothing is sent at 1999 ms, and exactly one receipt is sent
            // at 2000 ms.
            timers.advance(wait - 1ms);
            testsupport::flushQueuedCalls();
            EXPECT_EQ(receipts.size(), before) << "not before " << wait.count() << " ms";
            timers.advance(1ms);
            testsupport::flushQueuedCalls();
            EXPECT_EQ(receipts.size(), before + 1) << "after " << wait.count() << " ms";
        }
        // By now the queued answers are used up and a further attempt would be taken with 200, so
        // only the count can reveal one: three waits must leave four receipts.
        timers.advance(10min);
        testsupport::flushQueuedCalls();
        EXPECT_EQ(receipts.size(), c.waits.size() + 1) << "nothing once taken or refused";
        EXPECT_EQ(notifier.receiptsAwaitingRetry(), 0);
        EXPECT_EQ(timers.activeCount(), 0);
    }
    // For a large argument the delay stays at the longest one instead of doubling on from the 1, 2
    // and 4 seconds seen above.
    EXPECT_EQ(NotificationNotifierMgr::receiptRetryDelayAfter(40), NotificationNotifierMgr::receiptRetryLongestDelay);
}

TEST_F(NotificationNotifierMgrTest, AReceiptIsNoLongerSentAgainOnceItsNotificationLeftTheListsOrTheSessionEnded)
{
    using namespace std::chrono_literals;
    receiptStatus = 503;
    // Reports everything connected with the broker just back, which makes the notifier ask for the
    // list of current alerts and receive the given one.
    const auto statusSynced = [&](std::vector<MyNotificationDto> listed) {
        syncListed = std::move(listed);
        QCoro::waitFor(notifier.onNewConnectionStatus(
            status({}, {{SystemServiceType::mqtt, InternalSystemServiceUpdateType::connected}})));
        testsupport::flushQueuedCalls();
    };
    for (const char *id : {"accepted", "ended", "kept"})
        QCoro::waitFor(notifier.notify(notification(id)));
    testsupport::flushQueuedCalls();
    ASSERT_EQ(notifier.receiptsAwaitingRetry(), 3);

    notifier.cancelNotification(QStringLiteral("accepted"));
    // "ended" is missing from this list, so the sync withdraws it and its waiting receipt goes
    // with it. "accepted" already lost its own through the cancel above.
    statusSynced({notification("kept")});
    receipts.clear();
    // One second is the first retry delay, so a retry still waiting for one of the other two would
    // fire here as well.
    timers.advance(1s);
    testsupport::flushQueuedCalls();
    EXPECT_EQ(receipts, QStringList{"kept"}) << "only what the nurse still has";

    // The retry just made was refused with 503 too, so "kept" was waiting again; cancelling has to
    // drop a later retry just like the first.
    notifier.cancelNotification(QStringLiteral("kept"));
    EXPECT_EQ(notifier.receiptsAwaitingRetry(), 0);

    QCoro::waitFor(notifier.notify(notification("at-logout")));
    testsupport::flushQueuedCalls();
    ASSERT_EQ(notifier.receiptsAwaitingRetry(), 1);
    notifier.endAlerts();
    receipts.clear();
    // Far longer than the first retry delay, so a retry that survived the end of the session would
    // show up in receipts.
    timers.advance(10min);
    testsupport::flushQueuedCalls();
    EXPECT_TRUE(receipts.isEmpty()) << receipts.join(", ").toStdString();
    EXPECT_EQ(timers.activeCount(), 0);
}

// A tone that does not start (a sound server that does not answer) holds the
// toast only a moment, and the receipt not at all.
TEST_F(NotificationNotifierMgrTest, AToneThatDoesNotStartHoldsTheToastOnlyAMoment)
{
    using namespace std::chrono_literals;
    queue.held = std::make_shared<Completer<bool>>();
    // The task is kept instead of waited for: with the queue held, the test has to look at the
    // state while notify is still under way.
    auto notifying = notifier.notify(notification("n1"));
    testsupport::flushQueuedCalls();
    EXPECT_EQ(receipts, QStringList{"n1"});
    EXPECT_EQ(queue.tones, QStringList{"n1"});
    EXPECT_TRUE(toasts->shown.isEmpty()) << "a tone that starts at once comes first";
    // The tone is still held at this point, so it is the elapsed time, not the queue, that lets
    // the toast through.
    timers.advance(100ms);
    testsupport::flushQueuedCalls();
    EXPECT_EQ(toastTitles(), QStringList{"Call n1"});
    // Completing the tone late must not show the toast a second time, hence the same single title
    // below.
    queue.held->complete(true);
    QCoro::waitFor(std::move(notifying));
    EXPECT_EQ(toastTitles(), QStringList{"Call n1"});
}

TEST_F(NotificationNotifierMgrTest, ANotificationCancelledWhileItsToneIsQueuedShowsNoToast)
{
    queue.held = std::make_shared<Completer<bool>>();
    auto notifying = notifier.notify(notification("n1"));
    // No event loop runs between the two calls, so the cancel lands while notify is unfinished.
    // notify therefore has to check again after its wait whether the notification still stands
    // before it shows the toast.
    notifier.cancelNotification(QStringLiteral("n1"));
    queue.held->complete(true);
    QCoro::waitFor(std::move(notifying));
    EXPECT_EQ(queue.stopped, QStringList{"n1"});
    EXPECT_TRUE(toasts->shown.isEmpty());
    EXPECT_FALSE(notifier.isPending(QStringLiteral("n1")));
}

TEST_F(NotificationNotifierMgrTest, TheSyncRingsWhatWasMissedWithdrawsWhatEndedAndLeavesTheRest)
{
    QCoro::waitFor(notifier.notify(notification("kept")));
    QCoro::waitFor(notifier.notify(notification("ended")));
    testsupport::flushQueuedCalls();
    receipts.clear();
    // Compared with what is pending, this list leaves out "ended" and adds "missed", so one sync
    // has to withdraw, ring and leave alone at the same time.
    syncListed = std::vector{notification("kept"), notification("missed", NotificationDisplayMode::banner)};
    syncHeld = std::make_shared<Completer<bool>>();

    // The broker came back.
    QCoro::waitFor(notifier.onNewConnectionStatus(
        status({}, {{SystemServiceType::mqtt, InternalSystemServiceUpdateType::connected}})));
    // The status call has returned although the answer is still held, so handling a status does
    // not wait for the sync it starts.
    EXPECT_EQ(syncs, 1);
    // Delivered while the question was out: newer than the answer.
    QCoro::waitFor(notifier.notify(notification("meanwhile")));
    syncHeld->complete(true);
    testsupport::flushQueuedCalls();

    // "kept" is listed and already pending, so it gets no second receipt. "meanwhile" comes before
    // "missed" because it was delivered directly, before the answer was released.
    EXPECT_EQ(receipts, (QStringList{"meanwhile", "missed"}));
    EXPECT_EQ(queue.tones, (QStringList{"kept", "ended", "meanwhile", "missed"}));
    EXPECT_EQ(toastTitles(), (QStringList{"Call kept", "Call ended", "Call meanwhile", "Call missed"}));
    EXPECT_EQ(queue.stopped, QStringList{"ended"});
    EXPECT_EQ(toasts->cancelled, QList<int>{201}) << "the toast of the ended one";
    // Sorted before the comparison, so that the test does not depend on the order in which pending
    // ids are returned.
    QStringList pending = notifier.pendingIds();
    pending.sort();
    EXPECT_EQ(pending, (QStringList{"kept", "meanwhile", "missed"}));
}

TEST_F(NotificationNotifierMgrTest, ANotificationAlertsAgainOnceNoLongerPendingButOnceAtALevelWhilePending)
{
    const auto serviceStarted =
        status({}, {{SystemServiceType::notificationservice, InternalSystemServiceUpdateType::started}});
    // Replaces the server's list, then reports the notification service as started, one of the
    // changes that makes the notifier sync.
    const auto sync = [&](std::vector<MyNotificationDto> listed) {
        syncListed = std::move(listed);
        QCoro::waitFor(notifier.onNewConnectionStatus(serviceStarted));
        testsupport::flushQueuedCalls();
    };
    MyNotificationDto n1 = notification("n1");
    QCoro::waitFor(notifier.notify(n1));
    // The broker's copy of it while it is pending, without level and at
    // level 0: the same delivery.
    QCoro::waitFor(notifier.notify(n1));
    n1.level = 0;
    QCoro::waitFor(notifier.notify(n1));
    // Listed by the server while pending: left alone.
    sync({n1});
    testsupport::flushQueuedCalls();
    // Three deliveries and one sync so far, yet one receipt: while it is pending, an unset level
    // and level 0 count as the same alert.
    EXPECT_EQ(receipts.size(), 1);

    // Accepted here, then reset on the server, which lists it again.
    notifier.cancelNotification(QStringLiteral("n1"));
    // This sync is asked after the cancel, so the server's listing is newer than the acceptance
    // and the notification has to ring again. A sync asked before the cancel would leave it ended.
    sync({n1});
    EXPECT_EQ(receipts.size(), 2);
    EXPECT_TRUE(notifier.isPending(QStringLiteral("n1")));
    // No longer listed, then listed once more.
    sync({});
    // An empty but successful answer withdraws what is pending, which is the second of the two
    // stops expected below.
    EXPECT_FALSE(notifier.isPending(QStringLiteral("n1")));
    sync({n1});

    EXPECT_EQ(receipts, (QStringList{"n1", "n1", "n1"}));
    // One ring each for the first delivery, the sync after the acceptance and the sync after the
    // withdrawal.
    EXPECT_EQ(queue.tones, (QStringList{"n1", "n1", "n1"}));
    EXPECT_EQ(toastTitles(), (QStringList{"Call n1", "Call n1", "Call n1"}));
    EXPECT_EQ(queue.stopped, (QStringList{"n1", "n1"})) << "the acceptance and the sync";
}

TEST_F(NotificationNotifierMgrTest, AnOlderSyncsAnswerThatComesBackAfterANewerOneChangesNothing)
{
    QCoro::waitFor(notifier.notify(notification("kept")));
    testsupport::flushQueuedCalls();
    receipts.clear();
    holdEachSync = true;
    // Two reconnects close together: two questions out at once.
    QCoro::waitFor(notifier.onNewConnectionStatus(
        status({}, {{SystemServiceType::mqtt, InternalSystemServiceUpdateType::connected}})));
    QCoro::waitFor(notifier.onNewConnectionStatus(
        status({}, {{SystemServiceType::notificationservice, InternalSystemServiceUpdateType::started}})));
    ASSERT_EQ(heldSyncs.size(), 2u);

    // The newer answer first: "kept" still alerts, "ended" has ended.
    answer(*heldSyncs[1], {notification("kept")});
    // Then the older one, from before "ended" ended and before "kept" was
    // listed again.
    answer(*heldSyncs[0], {notification("ended")});

    // Had the older answer been applied, "ended" would have rung and been reported as delivered,
    // and "kept", which that answer does not list, would have been stopped.
    EXPECT_TRUE(receipts.isEmpty()) << "no false delivered receipt: " << receipts.join(", ").toStdString();
    EXPECT_EQ(queue.tones, QStringList{"kept"});
    EXPECT_EQ(toastTitles(), QStringList{"Call kept"});
    EXPECT_TRUE(queue.stopped.isEmpty());
    EXPECT_TRUE(toasts->cancelled.isEmpty());
    EXPECT_EQ(notifier.pendingIds(), QStringList{"kept"});
}

TEST_F(NotificationNotifierMgrTest, AnOlderSyncsAnswerCountsWhenTheNewerSyncFails)
{
    // Either order: what the older answer lists is the newest the desk can
    // know, and nothing else would ring it.
    for (const bool olderFirst : {true, false}) {
        SCOPED_TRACE(olderFirst ? "older answer first" : "newer failure first");
        // The fakes are shared by both rounds, so what the first one recorded is cleared. The
        // notifier keeps its own state, which is why the ids differ and the pending check below
        // uses contains.
        heldSyncs.clear();
        receipts.clear();
        queue.tones.clear();
        const std::string id = olderFirst ? "missed1" : "missed2";
        holdEachSync = true;
        QCoro::waitFor(notifier.onNewConnectionStatus(
            status({}, {{SystemServiceType::mqtt, InternalSystemServiceUpdateType::connected}})));
        QCoro::waitFor(notifier.onNewConnectionStatus(
            status({}, {{SystemServiceType::notificationservice, InternalSystemServiceUpdateType::started}})));
        ASSERT_EQ(heldSyncs.size(), 2u);

        // An answer is outdated only once a newer one has succeeded; a newer question that is
        // merely open or has failed must not shut out the older answer. No timer is advanced here,
        // so a retry cannot be what rings the id.
        if (olderFirst) {
            answer(*heldSyncs[0], {notification(id)});
            fail(*heldSyncs[1]);
        } else {
            fail(*heldSyncs[1]);
            answer(*heldSyncs[0], {notification(id)});
        }

        const QString qid = QString::fromStdString(id);
        EXPECT_EQ(receipts, QStringList{qid});
        EXPECT_EQ(queue.tones, QStringList{qid});
        EXPECT_TRUE(notifier.pendingIds().contains(qid));
    }
}

TEST_F(NotificationNotifierMgrTest, OnceTheAlertsEndedNothingShowsNotEvenWhatWasOnItsWay)
{
    // Holds the three alerts between queueing their tones and showing them, which is the stretch
    // in which a logout could still let something appear.
    queue.held = std::make_shared<Completer<bool>>();
    auto banner = notifier.notify(notification("n1"));
    auto fullScreen = notifier.notify(notification("f1", NotificationDisplayMode::fullscreen));
    auto announced = notifier.notifyPublicAnnouncement(
        PublicAnnouncementTopicData{QStringLiteral("u1"), LocationType::unit, notification("p1")});
    testsupport::flushQueuedCalls();
    // The announcement is first although it was started last: notify returns before its tone has
    // reached the queue, and the tones of n1 and f1 follow afterwards.
    ASSERT_EQ(queue.tones, (QStringList{"p1 (announcement)", "n1", "f1"})) << "all three wait in the queue";

    // The logout begins, then the tones are queued.
    notifier.endAlerts();
    // Released only after endAlerts, so each of the three resumes in an ended session and has to
    // notice it before it shows anything.
    queue.held->complete(true);
    QCoro::waitFor(std::move(banner));
    QCoro::waitFor(std::move(fullScreen));
    QCoro::waitFor(std::move(announced));
    // And whatever the session still hears.
    QCoro::waitFor(notifier.notify(notification("n2")));
    QCoro::waitFor(notifier.notifyNotificationReminder(
        ActiveNotificationItemModel({.id = QStringLiteral("n1"), .title = QStringLiteral("Call n1")})));
    QCoro::waitFor(notifier.onNewConnectionStatus(
        status({SystemServiceType::mqtt}, {{SystemServiceType::mqtt, InternalSystemServiceUpdateType::disconnected}})));
    QCoro::waitFor(notifier.generateDisconnectAlarm());
    testsupport::flushQueuedCalls();

    EXPECT_TRUE(toasts->shown.isEmpty()) << toastTitles().join(", ").toStdString();
    EXPECT_TRUE(displayer->shown.isEmpty());
    EXPECT_FALSE(bannerShown());
    EXPECT_EQ(queue.tones.size(), 3);
    EXPECT_TRUE(queue.items.empty());
    EXPECT_EQ(queue.disconnectSounds, 0);
    // The receipts went out while the tones were still held. The announcement has none, because
    // announcements are not reported as delivered, and n2 arrived after the end.
    EXPECT_EQ(receipts, (QStringList{"n1", "f1"})) << "sent before the end only";
}

TEST_F(NotificationNotifierMgrTest, StatusesStopTheAlarmSetTheBannerAndSyncAtTheFirstConnectionAndWhenTheBrokerOrServiceReturns)
{
    // The session's first connection: it changes nothing, yet what alerts
    // since before the session must ring.
    syncListed = std::vector<MyNotificationDto>{};
    // Neither status names a change. The first still causes a sync because it is the first
    // connection, the second does not, hence the count of one.
    QCoro::waitFor(notifier.onNewConnectionStatus(status({})));
    QCoro::waitFor(notifier.onNewConnectionStatus(status({})));
    testsupport::flushQueuedCalls();
    EXPECT_EQ(syncs, 1);
    syncs = 0;
    // From here on a sync fails with 503, which the last part of the test uses.
    syncListed.reset();
    // Each of those said all is connected, which silences any alarm.
    queue.disconnectStops = 0;

    QCoro::waitFor(notifier.notify(notification("n1")));
    QCoro::waitFor(notifier.onNewConnectionStatus(
        status({SystemServiceType::mqtt}, {{SystemServiceType::mqtt, InternalSystemServiceUpdateType::disconnected}})));
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(queue.disconnectStops, 0);

    // Another service started while the broker is still down: banner stays, no sync.
    QCoro::waitFor(notifier.onNewConnectionStatus(
        status({SystemServiceType::mqtt}, {{SystemServiceType::topology, InternalSystemServiceUpdateType::started}})));
    EXPECT_TRUE(bannerShown());
    // All back, but only through a service reporting connected: no sync.
    QCoro::waitFor(notifier.onNewConnectionStatus(
        status({}, {{SystemServiceType::topology, InternalSystemServiceUpdateType::connected}})));
    EXPECT_FALSE(bannerShown());
    // The two statuses with the broker still down did not touch the alarm; only the one with
    // nothing left disconnected silences it.
    EXPECT_EQ(queue.disconnectStops, 1);
    testsupport::flushQueuedCalls();
    EXPECT_EQ(syncs, 0);

    // The notification service started; its answer fails: nothing changes.
    QCoro::waitFor(notifier.onNewConnectionStatus(
        status({}, {{SystemServiceType::notificationservice, InternalSystemServiceUpdateType::started}})));
    testsupport::flushQueuedCalls();
    EXPECT_EQ(syncs, 1);
    // A failed sync says nothing about what still alerts, so n1 stays. An empty list in its place
    // would have withdrawn it.
    EXPECT_TRUE(notifier.isPending(QStringLiteral("n1")));
    EXPECT_TRUE(queue.stopped.isEmpty());
}

TEST_F(NotificationNotifierMgrTest, TheDisconnectAlarmRingsAndShowsUntilTheConnectionIsBack)
{
    // The notifier has to hear of the loss first, because generateDisconnectAlarm goes by the
    // latest status it was given.
    QCoro::waitFor(notifier.onNewConnectionStatus(status({SystemServiceType::mqtt})));
    QCoro::waitFor(notifier.generateDisconnectAlarm());
    EXPECT_EQ(queue.disconnectSounds, 1);
    ASSERT_EQ(toasts->shown.size(), 1);
    EXPECT_EQ(toasts->shown[0].id, LocalNotificationMgr::connectionNotificationId);
    EXPECT_EQ(toasts->shown[0].title, QStringLiteral("Disconnected"));
    EXPECT_EQ(toasts->shown[0].text, QStringLiteral("Lost connection to the notification service"));
    // Still down: the toast stays.
    QCoro::waitFor(notifier.onNewConnectionStatus(status({SystemServiceType::mqtt})));
    testsupport::flushQueuedCalls();
    EXPECT_TRUE(toasts->cancelled.isEmpty());

    // Back: the toast goes with the banner.
    QCoro::waitFor(notifier.onNewConnectionStatus(status({})));
    testsupport::flushQueuedCalls();
    EXPECT_FALSE(bannerShown());
    EXPECT_EQ(toasts->cancelled, QList<int>{LocalNotificationMgr::connectionNotificationId});

    // An alarm raised just before the reconnect but heard after it.
    QCoro::waitFor(notifier.generateDisconnectAlarm());
    // The latest status says connected, so the late alarm neither sounds nor shows, and both
    // counts stay at one.
    EXPECT_EQ(queue.disconnectSounds, 1);
    EXPECT_EQ(toasts->shown.size(), 1);
}

TEST_F(NotificationNotifierMgrTest, RemindersAndAnnouncementsRingAndShowButAreNeverPending)
{
    const ActiveNotificationItemModel item({.id = QStringLiteral("n1"), .title = QStringLiteral("Call n1"),
                                            .locationName = QStringLiteral("Room 4")});
    QCoro::waitFor(notifier.notifyNotificationReminder(item));
    QCoro::waitFor(notifier.notifyNotificationReminder(item));
    // Reminders reach the queue through queueItem, not queueNotificationTone, and repeats are not
    // merged there: two reminders ring twice, while their toasts share one id.
    ASSERT_EQ(queue.items.size(), 2u);
    const RingtoneVibrationQueueItem &reminder = queue.items[0];
    EXPECT_EQ(reminder.id, QStringLiteral("n1"));
    EXPECT_EQ(reminder.priority, 0);
    EXPECT_EQ(reminder.minimumVolume, 0);
    EXPECT_EQ(reminder.soundAsset, QStringLiteral("reconnected.wav"));
    EXPECT_EQ(reminder.soundId, std::nullopt);
    EXPECT_EQ(reminder.vibrationState, NotifierItemActionState::waiting);
    ASSERT_EQ(toasts->shown.size(), 2);
    EXPECT_EQ(toasts->shown[1].id, toasts->shown[0].id) << "the second reminder replaces the first";

    QCoro::waitFor(notifier.notifyPublicAnnouncement(
        PublicAnnouncementTopicData{QStringLiteral("u1"), LocationType::unit, notification("p1")}));
    EXPECT_EQ(queue.tones, QStringList{"p1 (announcement)"});
    EXPECT_EQ(toastTitles().last(), QStringLiteral("Call p1"));
    // The reminder uses the id n1, yet that does not make n1 pending, and neither reminders nor
    // announcements send a receipt.
    EXPECT_TRUE(notifier.pendingIds().isEmpty());
    EXPECT_TRUE(receipts.isEmpty());
}

TEST_F(NotificationNotifierMgrTest, AFailedSyncIsAskedAgainBackingOffUntilOneIsAnsweredOrTheSessionEnds)
{
    using namespace std::chrono_literals;
    const auto reconnected = [&] {
        QCoro::waitFor(notifier.onNewConnectionStatus(
            status({}, {{SystemServiceType::mqtt, InternalSystemServiceUpdateType::connected}})));
        testsupport::flushQueuedCalls();
    };
    // Returns the total number of syncs asked so far, so it can be compared directly with the
    // running count in asked.
    const auto after = [&](std::chrono::milliseconds wait) {
        timers.advance(wait);
        testsupport::flushQueuedCalls();
        return syncs;
    };
    reconnected();
    ASSERT_EQ(syncs, 1);
    int asked = 1;
    // The delay doubles from one second and then stays at eight. With the first question, these
    // six retries bring the count to seven.
    for (const auto wait : {1000ms, 2000ms, 4000ms, 8000ms, 8000ms, 8000ms}) {
        SCOPED_TRACE(wait.count());
        EXPECT_EQ(after(wait - 1ms), asked);
        EXPECT_EQ(after(1ms), ++asked);
    }
    syncListed = std::vector{notification("missed")};
    EXPECT_EQ(after(8s), ++asked);
    EXPECT_EQ(receipts, QStringList{"missed"});
    // The receipt for "missed" was answered as well, but with no retry waiting it starts no
    // further sync.
    EXPECT_EQ(after(10min), asked) << "nothing asks once answered";
    EXPECT_EQ(timers.activeCount(), 0);

    // Refused again: the back-off starts over.
    syncListed.reset();
    reconnected();
    EXPECT_EQ(syncs, ++asked);
    // Carrying on from the earlier failures would have meant waiting eight seconds; a success in
    // between brings the first delay back to one.
    EXPECT_EQ(after(1s), ++asked);
    // A reconnect while a retry waits asks at once, in its place.
    reconnected();
    EXPECT_EQ(syncs, ++asked);
    // Three seconds tell the cases apart. The replaced retry would have come after two, and a
    // back-off started afresh after one. The reconnect's failure is the third in a row, so its own
    // retry is due only after four.
    EXPECT_EQ(after(3s), asked);
    // So does a receipt the service answers: it is back.
    QCoro::waitFor(notifier.notify(notification("new")));
    testsupport::flushQueuedCalls();
    EXPECT_EQ(syncs, ++asked);
    syncListed = std::vector{notification("missed")};
    EXPECT_EQ(after(8s), ++asked);
    EXPECT_EQ(after(10min), asked) << "nothing asks once answered";
    syncListed.reset();
    reconnected();
    EXPECT_EQ(syncs, ++asked);

    // The failed sync above left a retry waiting, so this checks that ending the alerts drops it.
    notifier.endAlerts();
    EXPECT_EQ(after(10min), asked) << "the session ended";
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(NotificationNotifierMgrTest, ASyncAnswerAskedBeforeANotificationEndedLeavesItEnded)
{
    QCoro::waitFor(notifier.notify(notification("accepted")));
    testsupport::flushQueuedCalls();
    receipts.clear();
    holdEachSync = true;
    QCoro::waitFor(notifier.onNewConnectionStatus(
        status({}, {{SystemServiceType::mqtt, InternalSystemServiceUpdateType::connected}})));
    ASSERT_EQ(heldSyncs.size(), 1u);
    // Accepted here, and "ended" (never pending here) ended, while the
    // question was out.
    notifier.cancelNotification(QStringLiteral("accepted"));
    // Not pending here, so there is nothing to withdraw, but the id still has to be remembered
    // while the question is out, or the answer below would ring it.
    notifier.cancelNotification(QStringLiteral("ended"));
    answer(*heldSyncs[0], {notification("accepted"), notification("ended"), notification("missed")});

    EXPECT_EQ(receipts, QStringList{"missed"});
    // The ring of "accepted" is the one from its first delivery; the outdated answer adds only
    // "missed".
    EXPECT_EQ(queue.tones, (QStringList{"accepted", "missed"}));
    EXPECT_EQ(notifier.pendingIds(), QStringList{"missed"});
}

} // namespace
