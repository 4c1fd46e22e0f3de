/*
 * Checks the queue that rings and vibrates for notifications one at a time, with fakes for sound,
 * vibration and volume. An item starts at once when nothing is current, otherwise it waits in
 * order of priority and time; the next starts when both sound and vibration of the current one
 * have ended. The fakes report ends through streams, so the fixture runs the event loop after a
 * step until deliveries have settled. Vibration runs on a manual clock, while retries of a failed
 * volume change are awaited in real time. The last test uses the platform's players over a fake
 * device.
 */
#include "core/MyStreamController.h"
#include "core/ReactiveProperty.h"
#include "core/ServiceLocator.h"
#include "pipeline/AlarmingNotificationIdProvider.h"
#include "pipeline/NotificationComparerHelper.h"
#include "pipeline/RingtoneVibrationMgrImpl.h"
#include "platform/HardwareServiceFactory.h"
#include "support/EventLoopFlush.h"
#include "support/FakeAudioPlayer.h"
#include "support/FakeDeviceInfoSource.h"
#include "support/ManualTimer.h"
#include "support/RecordingLogger.h"

#include <QCoroTask>
#include <QTest>
#include <QTimeZone>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

using State = NotifierItemActionState;

// Plays like AudioMgr: publishes only changes of state, and a stop while
// nothing plays makes the next start a skipped one.
class FakeAudio : public RingtoneAudioPlayer
{
public:
    QCoro::Task<void> init() override
    {
        initialised = true;
        co_return;
    }
    Stream<AudioStreamState> audioStateStream() const override { return state.stream(); }
    AudioStreamState audioState() const override { return state.value(); }
    QCoro::Task<void> playByAssetName(std::optional<QString> name) override
    {
        // A missing name and missing bytes are both noted as asset:default, so a test sees that
        // the default sound was played but not through which call.
        _start(QStringLiteral("asset:") + name.value_or(QStringLiteral("default")));
        co_return;
    }
    QCoro::Task<void> playByAudioBytes(std::optional<QByteArray> bytes) override
    {
        _start(bytes ? QStringLiteral("bytes:") + QString::fromLatin1(*bytes) : QStringLiteral("asset:default"));
        co_return;
    }
    QCoro::Task<void> stop() override
    {
        ++stops;
        // A stop while the state is already stopped moves it to forceStopped, and the next start
        // is then swallowed by _start. This is how a stop that comes too late shows up in the
        // tests: the following sound is absent from played.
        state.setValue(state.value() == AudioStreamState::stopped ? AudioStreamState::forceStopped
                                                                   : AudioStreamState::stopped);
        co_return;
    }
    QCoro::Task<void> dispose() override
    {
        disposed = true;
        co_return;
    }

    // The end of the sound that plays.
    void finish() { state.setValue(AudioStreamState::stopped); }

    ReactiveProperty<AudioStreamState> state{AudioStreamState::initial};
    QStringList played;
    // The next starts fail, their fallback too.
    int failingStarts = 0;
    int stops = 0;
    bool initialised = false;
    bool disposed = false;

private:
    void _start(const QString &sound)
    {
        if (state.value() == AudioStreamState::forceStopped) {
            state.setValue(AudioStreamState::stopped);
            return;
        }
        if (failingStarts > 0) {
            --failingStarts;
            // Setting error over error changes nothing and so sends no event. After a second
            // failure in a row the queue has to read the state itself.
            state.setValue(AudioStreamState::error);
            return;
        }
        played << sound;
        state.setValue(AudioStreamState::playing);
    }
};

// No vibrator, as on the desktop: each vibration ends 500 ms later on the
// test's clock.
class FakeVibration : public RingtoneVibrationPlayer
{
public:
    explicit FakeVibration(std::shared_ptr<testsupport::ManualClock> clock) : timer(std::move(clock)) {}

    QCoro::Task<void> vibrateNotification() override
    {
        _vibrate(QStringLiteral("notification"));
        co_return;
    }
    QCoro::Task<void> vibrateInCall() override
    {
        _vibrate(QStringLiteral("inCall"));
        co_return;
    }
    Stream<std::monostate> vibrationFinishedStream() const override { return finished.stream(); }
    void closeFinishedStream() override { finished.close(); }

    QStringList vibrations;
    MyStreamController<std::monostate> finished;
    testsupport::ManualTimer timer;

private:
    void _vibrate(const QString &kind)
    {
        vibrations << kind;
        timer.start(std::chrono::milliseconds(500), [this] { finished.add(std::monostate{}); });
    }
};

// A mixer whose failures can be switched on for good with failing, or for a number of sets with
// failedSets. The list sets holds the values that were accepted, before the ceiling cuts them.
class FakeVolume : public SystemVolume
{
public:
    QCoro::Task<Outcome<std::optional<double>>> getVolume() override
    {
        if (failing)
            co_return Outcome<std::optional<double>>::failure(QStringLiteral("no mixer"));
        co_return Outcome<std::optional<double>>::success(volume);
    }
    QCoro::Task<Outcome<>> setVolume(double value) override
    {
        if (failing)
            co_return Outcome<>::failure(QStringLiteral("no mixer"));
        if (failedSets > 0) {
            --failedSets;
            co_return Outcome<>::failure(QStringLiteral("timed out"));
        }
        sets.push_back(value);
        // Success is reported even when the ceiling cuts the value, so a caller learns the real
        // volume just by reading it back.
        volume = std::min(value, ceiling);
        co_return Outcome<>::success();
    }
    QCoro::Task<Outcome<>> raiseVolumeByStep() override
    {
        // Leaves volume as it is, so a caller that repeated the step until the volume was reached
        // would show up as more than one raise.
        ++raises;
        co_return Outcome<>::success();
    }

    std::optional<double> volume = 0.5;
    // A mixer that takes no more than this.
    double ceiling = 1.0;
    bool failing = false;
    // The next sets that fail, as requests to a server that did not answer.
    int failedSets = 0;
    std::vector<double> sets;
    int raises = 0;
};

// Builds an item whose sound is its id plus .wav, so the played list names the items directly: n1
// appears as asset:n1.wav. A larger secondsAgo means older. The times count back from one fixed
// moment, so the order does not depend on when the test runs.
RingtoneVibrationQueueItem item(const QString &id, int priority = 0, int secondsAgo = 0, bool vibrate = false,
                                bool announcement = false, int minimumVolume = 0)
{
    return RingtoneVibrationQueueItem(
        minimumVolume, id, priority,
        QDateTime::fromSecsSinceEpoch(1'700'000'000 - secondsAgo, QTimeZone::utc()),
        vibrate ? State::waiting : State::notRequired,
        {.isPublicAnnouncement = announcement, .soundAsset = id + QStringLiteral(".wav")});
}

// Owns the volume, the clock and the sound store, which outlive a single queue, whereas audio and
// vibration point into the queue made last and change with each makeQueue().
class RingtoneVibrationMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServiceLocator::reset();
        ServiceLocator::registerSingleton<Logger>(logger);
        makeQueue();
    }
    void TearDown() override
    {
        // Some tests have already disposed the queue, so dispose() has to bear a second call. The
        // locator, which holds the logger, is reset after the queue is gone.
        if (queue)
            QCoro::waitFor(queue->dispose());
        queue.reset();
        ServiceLocator::reset();
    }

    void makeQueue()
    {
        auto fakeAudio = std::make_unique<FakeAudio>();
        auto fakeVibration = std::make_unique<FakeVibration>(clock);
        audio = fakeAudio.get();
        vibration = fakeVibration.get();
        queue = std::make_unique<RingtoneVibrationMgrImpl>(
            RingtoneVibrationPlayers{
                .audio = std::move(fakeAudio),
                .vibration = std::move(fakeVibration),
                .volume = volume,
                .isInCall = [this] { return inCall; },
                .now = [] { return QDateTime::fromSecsSinceEpoch(1'700'000'100, QTimeZone::utc()); },
            },
            [this] {
                // Counts the holds on the sound store: up here, down in release, so zero means
                // that nothing is still held.
                ++soundHolds;
                return RingtoneVibrationMgrImpl::Sounds{
                    .getSoundBytes =
                        [this](int id) -> QCoro::Task<std::optional<QByteArray>> {
                        const auto found = sounds.find(id);
                        co_return found == sounds.end() ? std::nullopt : std::optional<QByteArray>(found->second);
                    },
                    .release = [this] { --soundHolds; }};
            });
        QCoro::waitFor(queue->init());
        settle();
    }

    // Deliveries may set off more deliveries.
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(testsupport::flushQueuedCalls());
    }
    void queueItem(RingtoneVibrationQueueItem next)
    {
        QCoro::waitFor(queue->queueItem(std::move(next)));
        settle();
    }
    // Ends the sound but not a vibration: an item with both stays current until finishVibration()
    // as well.
    void finishSound()
    {
        audio->finish();
        settle();
    }
    void finishVibration()
    {
        vibration->timer.advance(std::chrono::milliseconds(500));
        settle();
    }
    std::optional<QString> currentId() const
    {
        return queue->currentItem() ? std::optional<QString>(queue->currentItem()->id) : std::nullopt;
    }
    QStringList queuedIds() const
    {
        QStringList ids;
        for (const auto &queued : queue->queue())
            ids << queued.id;
        return ids;
    }
    static std::optional<QString> alarmingId() { return AlarmingNotificationIdProvider::instance().notificationId(); }

    std::shared_ptr<testsupport::RecordingLogger> logger = std::make_shared<testsupport::RecordingLogger>();
    std::shared_ptr<testsupport::ManualClock> clock = std::make_shared<testsupport::ManualClock>();
    std::shared_ptr<FakeVolume> volume = std::make_shared<FakeVolume>();
    std::map<int, QByteArray> sounds{{1, "one"}, {7, "seven"}};
    int soundHolds = 0;
    bool inCall = false;
    FakeAudio *audio = nullptr;
    FakeVibration *vibration = nullptr;
    std::unique_ptr<RingtoneVibrationMgrImpl> queue;
};

TEST(NotificationComparerHelperTest, HigherPriorityFirstThenTheLaterTime)
{
    struct Case
    {
        int priorityA, secondsAgoA, priorityB, secondsAgoB, expected;
    } cases[] = {
        {5, 0, 1, 0, -1}, {1, 0, 5, 0, 1},       // priority decides
        {1, 100, 5, 0, 1},                       // whatever the time
        {3, 0, 3, 60, -1}, {3, 60, 3, 0, 1},     // then the newer first
        {3, 10, 3, 10, 0},                       // neither
    };
    for (const Case &c : cases) {
        const int result = NotificationComparerHelper::compareNotificationRingtoneItem(
            item(QStringLiteral("a"), c.priorityA, c.secondsAgoA), item(QStringLiteral("b"), c.priorityB, c.secondsAgoB));
        // Just the sign counts, so the result is brought to -1, 0 or 1 before it is compared.
        // Negative means that the first item goes first.
        EXPECT_EQ((result > 0) - (result < 0), c.expected)
            << c.priorityA << "/" << c.secondsAgoA << " vs " << c.priorityB << "/" << c.secondsAgoB;
    }
}

TEST_F(RingtoneVibrationMgrTest, ItemsQueuedWhileOneRingsFollowByPriorityThenNewestAndNeverInterruptIt)
{
    queueItem(item(QStringLiteral("playing"), 0));
    queueItem(item(QStringLiteral("low"), 1));
    queueItem(item(QStringLiteral("older"), 5, 60));
    queueItem(item(QStringLiteral("newer"), 5, 0));
    queueItem(item(QStringLiteral("urgent"), 10));
    // Neither first nor last: placed inside the queue.
    queueItem(item(QStringLiteral("between"), 5, 30));
    EXPECT_EQ(currentId(), QStringLiteral("playing")) << "a more urgent item waits for the end";
    EXPECT_EQ(alarmingId(), QStringLiteral("playing"));
    // Priority 10 leads, then the three of priority 5 by age, 0, 30 and 60 seconds, then priority
    // 1. Arrival order plays no part.
    EXPECT_EQ(queuedIds(), (QStringList{"urgent", "newer", "between", "older", "low"}));

    // Six ends for six sounds: the first five each start the next item, the sixth leaves the queue
    // idle and clears the alarming id.
    for (int i = 0; i < 6; ++i)
        finishSound();
    EXPECT_EQ(audio->played, (QStringList{"asset:playing.wav", "asset:urgent.wav", "asset:newer.wav",
                                          "asset:between.wav", "asset:older.wav", "asset:low.wav"}));
    EXPECT_EQ(currentId(), std::nullopt);
    EXPECT_EQ(alarmingId(), std::nullopt);
}

// What happens to a new item beside one of the same pure id, ringing or
// queued, while "other" rings (for the queued cases).
TEST_F(RingtoneVibrationMgrTest, SameIdRulesKeepOneSoundPerNotificationAndLoseNoNotification)
{
    // The pure id is the id without its level suffix, so n1, n1_2 and n1_3 are one notification.
    // expectedPlays is 1 in each case: no rule starts a second sound before the first one has
    // ended.
    struct Case
    {
        const char *name;
        bool existingRings; // else queued behind "other"
        bool existingIsAnnouncement;
        QString newId;
        bool newIsAnnouncement;
        std::optional<QString> expectedCurrent;
        QStringList expectedQueue;
        int expectedPlays;
    } cases[] = {
        {"announcement beside a ringing notification is dropped", true, false, "n1", true, "n1", {}, 1},
        {"announcement beside a queued notification is dropped", false, false, "n1_3", true, "other", {"n1"}, 1},
        {"notification replaces a queued announcement", false, true, "n1", false, "other", {"n1"}, 1},
        {"notification takes over a ringing announcement's sound", true, true, "n1_2", false, "n1_2", {}, 1},
        {"a new level of a ringing notification rings after it", true, false, "n1", false, "n1", {"n1"}, 1},
        {"another level of a queued notification is queued too", false, false, "n1_2", false, "other",
         {"n1_2", "n1"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeQueue();
        if (!c.existingRings)
            queueItem(item(QStringLiteral("other")));
        // Ten seconds older than the item that follows, so of two queued levels the new one comes
        // first, as in the queue n1_2, n1.
        queueItem(item(QStringLiteral("n1"), 0, 10, false, c.existingIsAnnouncement));
        queueItem(item(c.newId, 0, 0, false, c.newIsAnnouncement));
        EXPECT_EQ(currentId(), c.expectedCurrent);
        // The alarming id has to move along when a notification takes over the sound: current and
        // alarming both become n1_2 although nothing new was played.
        EXPECT_EQ(alarmingId(), c.expectedCurrent);
        EXPECT_EQ(queuedIds(), c.expectedQueue);
        EXPECT_EQ(audio->played.size(), c.expectedPlays) << audio->played.join(", ").toStdString();
    }
}

TEST_F(RingtoneVibrationMgrTest, ANotificationAfterItsAnnouncementsSoundEndedRingsItsOwnSound)
{
    queueItem(item(QStringLiteral("n1"), 0, 10, true, true));
    finishSound();
    ASSERT_EQ(currentId(), QStringLiteral("n1")) << "still vibrating";
    // The announcement is still current but its sound is over, so there is nothing to take over.
    // The notification must wait for the vibration and then play, which puts n1.wav in the list
    // twice.
    queueItem(item(QStringLiteral("n1")));
    finishVibration();
    EXPECT_EQ(audio->played, (QStringList{"asset:n1.wav", "asset:n1.wav"}));
    EXPECT_FALSE(queue->currentItem()->isPublicAnnouncement);
}

TEST_F(RingtoneVibrationMgrTest, StopEndsTheRingingSoundAndTheNextFollowsAfterTheVibration)
{
    queueItem(item(QStringLiteral("n1"), 0, 0, true));
    queueItem(item(QStringLiteral("n2")));
    QCoro::waitFor(queue->stop(QStringLiteral("n1")));
    settle();
    EXPECT_EQ(audio->stops, 1);
    EXPECT_EQ(currentId(), QStringLiteral("n1")) << "its vibration still runs out";
    finishVibration();
    EXPECT_EQ(currentId(), QStringLiteral("n2"));
    EXPECT_EQ(audio->played.last(), QStringLiteral("asset:n2.wav"));
}

TEST_F(RingtoneVibrationMgrTest, StopRemovesQueuedItemsOfTheIdButLeavesAnnouncements)
{
    queueItem(item(QStringLiteral("other")));
    queueItem(item(QStringLiteral("n1")));
    queueItem(item(QStringLiteral("n1_3")));
    queueItem(item(QStringLiteral("a1"), 0, 0, false, true));
    QCoro::waitFor(queue->stop(QStringLiteral("n1")));
    QCoro::waitFor(queue->stop(QStringLiteral("a1")));
    // n1_3 has the same pure id as n1 but stays, so queued items are matched by their full id.
    // With equal priority and time the rest keep the order in which they came.
    EXPECT_EQ(queuedIds(), (QStringList{"n1_3", "a1"}));
    EXPECT_EQ(audio->stops, 0);
}

TEST_F(RingtoneVibrationMgrTest, StoppingARingingNotificationAlsoDropsItsNextEscalationLevel)
{
    queueItem(item(QStringLiteral("n1")));
    queueItem(item(QStringLiteral("n1"), 3));
    // One stop has to do both: end the ringing n1 and take out the queued n1 of priority 3.
    // Otherwise the end of the first sound would start the second.
    QCoro::waitFor(queue->stop(QStringLiteral("n1")));
    settle();
    EXPECT_EQ(queuedIds(), QStringList{});
    EXPECT_EQ(currentId(), std::nullopt);
    EXPECT_EQ(audio->played.size(), 1);
}

TEST_F(RingtoneVibrationMgrTest, AStopAfterTheSoundEndedDoesNotSilenceTheNextItem)
{
    queueItem(item(QStringLiteral("n1"), 0, 0, true));
    queueItem(item(QStringLiteral("n2")));
    finishSound();
    ASSERT_EQ(currentId(), QStringLiteral("n1"));
    // The sound is over and the audio is already stopped. Passing this stop on would set
    // forceStopped, and the start of n2 would be swallowed.
    QCoro::waitFor(queue->stop(QStringLiteral("n1")));
    finishVibration();
    EXPECT_EQ(audio->stops, 0);
    EXPECT_EQ(audio->played, (QStringList{"asset:n1.wav", "asset:n2.wav"}));
    EXPECT_EQ(audio->audioState(), AudioStreamState::playing);
}

TEST_F(RingtoneVibrationMgrTest, AStopArrivingWithTheEndOfTheSoundDoesNotSilenceTheNextItem)
{
    queueItem(item(QStringLiteral("n1")));
    queueItem(item(QStringLiteral("n2")));
    // The end is not delivered yet when the stop comes.
    audio->finish();
    // The audio state already says stopped, though the queue has not been told. It has to look at
    // that state before it stops the player, or n2 would be skipped.
    QCoro::waitFor(queue->stop(QStringLiteral("n1")));
    settle();
    EXPECT_EQ(audio->played, (QStringList{"asset:n1.wav", "asset:n2.wav"}));
    EXPECT_EQ(currentId(), QStringLiteral("n2"));
}

TEST_F(RingtoneVibrationMgrTest, TheDisconnectAlarmGoesFirstAndItsStopWorksQueuedOrRinging)
{
    queueItem(item(QStringLiteral("n1"), 2));
    queueItem(item(QStringLiteral("n2"), 9));
    // The alarm's priority 10 puts it before n2 with 9, yet it waits behind n1, which rings on
    // with 2.
    QCoro::waitFor(queue->playDisconnectSound());
    ASSERT_EQ(queuedIds(), (QStringList{RingtoneVibrationMgr::disconnectAlarmId, "n2"}));
    const RingtoneVibrationQueueItem &alarm = queue->queue().front();
    EXPECT_EQ(alarm.priority, 10);
    EXPECT_EQ(alarm.minimumVolume, 0);
    EXPECT_EQ(alarm.vibrationState, State::waiting);
    EXPECT_EQ(alarm.soundAsset, QStringLiteral("disconnected.wav"));
    // The moment comes from the now function given to the queue, 100 seconds past the time that
    // item() uses by default.
    EXPECT_EQ(alarm.time, QDateTime::fromSecsSinceEpoch(1'700'000'100, QTimeZone::utc()));

    // Queued: removed.
    QCoro::waitFor(queue->stopDisconnectSound());
    EXPECT_EQ(queuedIds(), QStringList{"n2"});

    // Ringing: stopped.
    QCoro::waitFor(queue->playDisconnectSound());
    finishSound();
    ASSERT_EQ(currentId(), RingtoneVibrationMgr::disconnectAlarmId);
    EXPECT_EQ(audio->played.last(), QStringLiteral("asset:disconnected.wav"));
    QCoro::waitFor(queue->stopDisconnectSound());
    settle();
    EXPECT_EQ(audio->stops, 1);
    finishVibration();
    EXPECT_EQ(currentId(), QStringLiteral("n2"));
}

TEST_F(RingtoneVibrationMgrTest, TheSoundComesFromTheIdTheAssetOrSoundOne)
{
    struct Case
    {
        std::optional<int> soundId;
        std::optional<QString> asset;
        bool storeHasSoundOne;
        QString expected;
    } cases[] = {
        {7, std::nullopt, true, "bytes:seven"},
        {7, QStringLiteral("x.wav"), true, "bytes:seven"}, // the id wins over an asset
        {std::nullopt, QStringLiteral("x.wav"), true, "asset:x.wav"},
        {std::nullopt, std::nullopt, true, "bytes:one"},
        {42, std::nullopt, true, "bytes:one"},            // deleted: sound 1
        {42, std::nullopt, false, "asset:default"},       // nothing stored: the default sound
    };
    for (const Case &c : cases) {
        // Nothing puts sound 1 back, so a case without it has to come after those that need it.
        if (!c.storeHasSoundOne)
            sounds.erase(1);
        makeQueue();
        queueItem(RingtoneVibrationQueueItem(0, QStringLiteral("n"), 0, QDateTime::currentDateTime(),
                                             State::notRequired, {.soundAsset = c.asset, .soundId = c.soundId}));
        EXPECT_EQ(audio->played, QStringList{c.expected}) << c.soundId.value_or(-1);
        // Gives the sounds back before the next makeQueue() replaces this queue. The queue from
        // SetUp is replaced undisposed and must leave no hold either.
        QCoro::waitFor(queue->dispose());
    }
    EXPECT_EQ(soundHolds, 0) << "every queue gave its sounds back";
    EXPECT_TRUE(std::any_of(logger->records.begin(), logger->records.end(), [](const auto &record) {
        return record.message == "RingtoneMgr >> Selected sound data is null. Probably referencing a deleted sound.";
    }));
}

TEST_F(RingtoneVibrationMgrTest, TheMinimumVolumeIsRaisedWhileTheItemRingsThenGivenBack)
{
    // minimumVolume is a percentage and system a fraction: 80 asks for 0.8, above 0.5, so one set
    // is expected. 0 and 150 ask for nothing. With nullopt, a set would replace the unknown volume
    // by a number, which the comparison after the end would notice.
    struct Case
    {
        std::optional<double> system;
        int minimumVolume;
        std::vector<double> setsWhileRinging;
    } cases[] = {
        {0.5, 80, {0.8}},
        {0.5, 0, {}},
        {0.5, 150, {}},
        {0.9, 80, {}},          // already loud enough
        {std::nullopt, 80, {}}, // no volume known counts as full
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.minimumVolume);
        volume->volume = c.system;
        volume->sets.clear();
        queueItem(item(QStringLiteral("n"), 0, 0, false, false, c.minimumVolume));
        // Read before the sound ends, because giving the volume back is recorded in sets as well.
        EXPECT_EQ(volume->sets, c.setsWhileRinging);
        finishSound();
        ASSERT_EQ(currentId(), std::nullopt);
        EXPECT_EQ(volume->volume, c.system) << "given back at the end";
        EXPECT_EQ(queue->savedVolume(), -1);
    }
    EXPECT_EQ(volume->raises, 0);
}

TEST_F(RingtoneVibrationMgrTest, AVolumeThatDoesNotTakeIsRaisedOnceByThePlatformsStep)
{
    // The set to 0.8 reports success but leaves 0.6, below the wanted value, so the queue asks for
    // a step. The step changes nothing in the fake, and one is still the limit.
    volume->ceiling = 0.6;
    queueItem(item(QStringLiteral("n"), 0, 0, false, false, 80));
    EXPECT_EQ(volume->raises, 1);
}

TEST_F(RingtoneVibrationMgrTest, ClearAllAndDisposeGiveARaisedVolumeBack)
{
    queueItem(item(QStringLiteral("n1"), 0, 0, true, false, 90));
    queueItem(item(QStringLiteral("n2")));
    ASSERT_EQ(volume->volume, 0.9);
    // Drops n1 although its vibration is still running, unlike stop(), which would let it run out
    // before n2.
    QCoro::waitFor(queue->clearAll());
    EXPECT_EQ(volume->volume, 0.5);
    EXPECT_EQ(queuedIds(), QStringList{});
    EXPECT_EQ(currentId(), std::nullopt);
    EXPECT_EQ(alarmingId(), std::nullopt);
    EXPECT_EQ(audio->stops, 1);

    queueItem(item(QStringLiteral("n3"), 0, 0, false, false, 70));
    ASSERT_EQ(volume->volume, 0.7);
    QCoro::waitFor(queue->dispose());
    EXPECT_EQ(volume->volume, 0.5);
    EXPECT_TRUE(audio->disposed);
    EXPECT_TRUE(vibration->finished.isClosed());
    EXPECT_EQ(soundHolds, 0);
    EXPECT_EQ(alarmingId(), std::nullopt);
}

TEST_F(RingtoneVibrationMgrTest, AVolumeThatCouldNotBeGivenBackIsTriedAgainUntilItIs)
{
    queueItem(item(QStringLiteral("n1"), 0, 0, false, false, 80));
    ASSERT_EQ(volume->volume, 0.8);
    // Set after the raise to 0.8, so the failures hit the giving back: the try at the end of the
    // sound and the first retry fail, the next one restores 0.5.
    volume->failedSets = 2;
    finishSound();
    EXPECT_EQ(volume->volume, 0.8);
    EXPECT_TRUE(QTest::qWaitFor([&] { return volume->volume == 0.5; }, 15000)) << "the desk is left loud";
    EXPECT_EQ(volume->failedSets, 0);
    EXPECT_EQ(queue->savedVolume(), -1);
    EXPECT_EQ(logger->errors.size(), 1u) << "logged once";
}

// The next item finds the volume still raised: the volume it gives back at
// its end is the desk's own, and no retry lowers it while it rings.
TEST_F(RingtoneVibrationMgrTest, AnItemRingingWhileAVolumeIsOwedGivesBackTheDesksOwn)
{
    queueItem(item(QStringLiteral("n1"), 0, 0, false, false, 80));
    volume->failedSets = 1;
    finishSound();
    // The volume found now is 0.8, left over from n1. Saving it as the one to give back would lose
    // the 0.5, so the value saved for n1 has to be kept.
    queueItem(item(QStringLiteral("n2"), 0, 0, false, false, 90));
    ASSERT_EQ(currentId(), QStringLiteral("n2"));
    EXPECT_EQ(volume->volume, 0.9);
    // Long enough for two retry periods to pass, so a retry still pending from n1 would have
    // lowered the volume by now.
    QTest::qWait(2 * RingtoneVibrationMgrImpl::volumeRetryMs + 500);
    EXPECT_EQ(volume->volume, 0.9) << "lowered while n2 rings";
    finishSound();
    EXPECT_EQ(volume->volume, 0.5);
}

TEST_F(RingtoneVibrationMgrTest, VolumeFailuresAreLoggedOnceAndTheItemsStillRing)
{
    // Both reading and setting fail now, yet the sound must not depend on them. The second item
    // fails in the same way and adds no second record.
    volume->failing = true;
    queueItem(item(QStringLiteral("n1"), 0, 0, false, false, 80));
    finishSound();
    queueItem(item(QStringLiteral("n2"), 0, 0, false, false, 80));
    EXPECT_EQ(audio->played, (QStringList{"asset:n1.wav", "asset:n2.wav"}));
    ASSERT_EQ(logger->errors.size(), 1);
    EXPECT_EQ(logger->errors[0].message, QStringLiteral("RingtoneMgr >> Error setting volume"));
    EXPECT_EQ(logger->errors[0].level, AppLogLevel::warning);
}

TEST_F(RingtoneVibrationMgrTest, AVibrationWithoutVibratorEndsAndTheQueueMovesOn)
{
    queueItem(item(QStringLiteral("n1"), 0, 0, true));
    queueItem(item(QStringLiteral("n2")));
    EXPECT_EQ(vibration->vibrations, QStringList{"notification"});
    finishSound();
    EXPECT_EQ(currentId(), QStringLiteral("n1")) << "waits for the vibration's end";
    finishVibration();
    EXPECT_EQ(currentId(), QStringLiteral("n2"));
}

TEST_F(RingtoneVibrationMgrTest, APlayerErrorEndsTheSoundAndASilentAlertVibratesInstead)
{
    // Two failures, one for n1 and one for n2; n3 finds the count at zero and plays. Being 20
    // seconds older puts it last.
    audio->failingStarts = 2;
    queueItem(item(QStringLiteral("n1")));             // no vibration wanted
    queueItem(item(QStringLiteral("n2"), 0, 0, true)); // vibration wanted
    queueItem(item(QStringLiteral("n3"), 0, 20));
    EXPECT_EQ(vibration->vibrations, QStringList{"notification"}) << "n1 vibrates instead";
    ASSERT_EQ(currentId(), QStringLiteral("n1"));
    finishVibration();
    // n2 fails too: the state stays `error` and no event comes.
    ASSERT_EQ(currentId(), QStringLiteral("n2"));
    // n2 had a vibration of its own already, so the failed sound adds none: one for n1 and one for
    // n2 make two.
    EXPECT_EQ(vibration->vibrations.size(), 2) << "one vibration, not two";
    finishVibration();
    EXPECT_EQ(currentId(), QStringLiteral("n3"));
    EXPECT_EQ(audio->played, QStringList{"asset:n3.wav"});
    const auto warnings = std::count_if(logger->records.begin(), logger->records.end(), [](const auto &record) {
        return record.message == "RingtoneMgr >> Error during audio playback" && record.level == AppLogLevel::warning;
    });
    EXPECT_EQ(warnings, 2);
}

TEST_F(RingtoneVibrationMgrTest, DuringACallAlertsOnlyVibrateBriefly)
{
    inCall = true;
    queueItem(item(QStringLiteral("n1")));
    queueItem(item(QStringLiteral("n2")));
    EXPECT_EQ(audio->played, QStringList{});
    // Neither item asked for a vibration; the call alone turns the alert into one, and n2 waits
    // for it to end.
    EXPECT_EQ(vibration->vibrations, QStringList{"inCall"});
    finishVibration();
    EXPECT_EQ(currentId(), QStringLiteral("n2"));
}

TEST_F(RingtoneVibrationMgrTest, ANotificationsAlertSettingsMakeItsItem)
{
    // Keeps the queue busy, so the two items made below stay in it and can be inspected.
    queueItem(item(QStringLiteral("other")));
    // The wire time is in microseconds: 1'700'000'000'000'000 divided by a million gives the
    // 1'700'000'000 seconds checked below.
    MyNotificationDto notification{.id = "n1_3", .time = WireDateTime::utc(1'700'000'000'000'000)};
    notification.alert = {.priority = 4, .tone = 7, .minVol = 30, .vibrate = true};
    QCoro::waitFor(queue->queueNotificationTone(notification));
    // The same object is reused with default alert settings, so that the defaults show: priority
    // 0, volume 0, no sound id, no vibration. A different id keeps it from being dropped beside
    // n1_3.
    notification.id = "p1";
    notification.alert = {};
    QCoro::waitFor(queue->queueNotificationTone(notification, true));
    ASSERT_EQ(queue->queue().size(), 2);
    // Priority 4 puts n1_3 in front of p1 with 0. The references are taken after the last
    // queueing, since a later insert could move the items.
    const RingtoneVibrationQueueItem &made = queue->queue().front();
    EXPECT_EQ(made.id, QStringLiteral("n1_3"));
    EXPECT_EQ(made.pureId, QStringLiteral("n1"));
    EXPECT_EQ(made.priority, 4);
    EXPECT_EQ(made.soundId, 7);
    EXPECT_EQ(made.soundAsset, std::nullopt);
    EXPECT_EQ(made.minimumVolume, 30);
    EXPECT_EQ(made.vibrationState, State::waiting);
    EXPECT_EQ(made.ringtoneState, State::waiting);
    EXPECT_EQ(made.time, QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc()));
    const RingtoneVibrationQueueItem &announcement = queue->queue().back();
    EXPECT_TRUE(announcement.isPublicAnnouncement);
    EXPECT_EQ(announcement.priority, 0);
    EXPECT_EQ(announcement.minimumVolume, 0);
    EXPECT_EQ(announcement.soundId, std::nullopt);
    EXPECT_EQ(announcement.vibrationState, State::notRequired);
}

// On the platform's players (AudioMgr over a fake player): a stop that comes
// while the end of the sound is still on its way stops nothing, and the next
// sound is not skipped.
TEST(RingtoneVibrationPlatformTest, AStopAtTheEndOfTheSoundLeavesTheNextSoundToPlay)
{
    ServiceLocator::reset();
    ServiceLocator::registerSingleton<Logger>(std::make_shared<testsupport::RecordingLogger>());
    QPointer<testsupport::FakeAudioPlayer> player;
    ServiceLocator::registerSingleton<HardwareServiceFactory>(std::make_shared<HardwareServiceFactory>(
        std::make_shared<testsupport::FakeDeviceInfoSource>(),
        [&player] {
            auto made = std::make_unique<testsupport::FakeAudioPlayer>();
            player = made.get();
            return std::unique_ptr<AudioPlayer>(std::move(made));
        },
        nullptr, nullptr, nullptr, std::make_shared<FakeVolume>()));
    {
        // The inner scope destroys the queue before the locator is reset, while the services it
        // was built from are still registered.
        RingtoneVibrationMgrImpl queue(RingtoneVibrationPlayers::platform());
        QCoro::waitFor(queue.init());
        ASSERT_TRUE(player);
        QCoro::waitFor(queue.queueItem(item(QStringLiteral("n1"))));
        QCoro::waitFor(queue.queueItem(item(QStringLiteral("n2"))));
        // Reported but not yet flushed to the queue when the stop below is called.
        player->finish();
        QCoro::waitFor(queue.stop(QStringLiteral("n1")));
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(testsupport::flushQueuedCalls());
        EXPECT_EQ(player->played, (QStringList{"sound/n1.wav", "sound/n2.wav"}));
        // Zero means that the stop was held back before it reached the player.
        EXPECT_EQ(player->stops, 0);
        QCoro::waitFor(queue.dispose());
    }
    ServiceLocator::reset();
}

} // namespace
