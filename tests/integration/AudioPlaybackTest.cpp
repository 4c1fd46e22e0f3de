/*
 * Plays sounds through the real players against a private PulseAudio daemon and checks that they
 * are heard there for about their length, and that stops and failures show. One fixture drives
 * AudioMgr over a QtMultimedia player that notes its calls; the other drives PulseAudioPlayer,
 * alone or under an AudioMgr. Both get the shared daemon first, skip without it, then reset
 * ServiceLocator and register a recording logger before a player is made. The tests set the
 * manager's or player's state against the server's count of playing streams and the logged errors.
 * Waiting goes through QCoro::waitFor and QTest::qWaitFor, which keep the event loop turning.
 */
#include "app/session/SessionPipeline.h"
#include "core/ServiceLocator.h"
#include "pipeline/AudioMgr.h"
#include "pipeline/SessionPipelineImpl.h"
#include "platform/HardwareServiceFactory.h"
#include "platform/PulseAudioPlayer.h"
#include "platform/QtAudioPlayer.h"
#include "support/FakeDeviceInfoSource.h"
#include "support/PulseAudioLauncher.h"
#include "support/RecordingLogger.h"
#include "support/SoundFixtureFiles.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The real player, noting which sources it was given.
class RecordingQtAudioPlayer : public QtAudioPlayer
{
public:
    QCoro::Task<Outcome<>> playAsset(QString assetPath) override
    {
        // Noted before the move below empties the path and before the first suspension, so the
        // request is on record even when the playback then fails.
        assets.append(assetPath);
        Outcome<> played = co_await QtAudioPlayer::playAsset(std::move(assetPath));
        co_return played;
    }
    QCoro::Task<Outcome<>> playBytes(QByteArray bytes, QString mimeType) override
    {
        ++bytePlays;
        Outcome<> played = co_await QtAudioPlayer::playBytes(std::move(bytes), std::move(mimeType));
        co_return played;
    }

    // Paths in the order they were asked for. The tests compare the whole list, so a fallback
    // sound asked for twice would fail too.
    QStringList assets;
    int bytePlays = 0;
};

// A resource that cannot be opened gives an empty array; the test using it asserts that its bytes
// are not empty, so a missing sound is not mistaken for an undecodable one. "reconnected.wav" is
// read from ":/assets/sound/reconnected.wav".
QByteArray bundledSound(const QString &name)
{
    QFile f(QStringLiteral(":/assets/sound/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// AudioMgr on QtMultimedia, playing to the null sink of the test process's
// private pulseaudio daemon: a sound that never reaches the server, or ends
// without having played, shows.
class AudioPlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        pulse = testsupport::PulseAudioLauncher::shared(&why);
        KORIMBA_SKIP_WITHOUT_PULSEAUDIO(pulse, why);
        ServiceLocator::reset();
        ServiceLocator::registerSingleton<Logger>(logger);
        auto real = std::make_unique<RecordingQtAudioPlayer>();
        // Borrowed: the manager takes ownership on the next line, so this pointer is good only
        // until mgr is reset.
        player = real.get();
        mgr = std::make_unique<AudioMgr>(std::move(real));
        QCoro::waitFor(mgr->init());
        subscription = mgr->audioStateStream().listen([this](const AudioStreamState &s) { states.push_back(s); });
    }
    void TearDown() override
    {
        // Cancelled before the disposal, so state changes the disposal brings are not recorded,
        // and the callback, which holds this, does not outlive the fixture.
        subscription.cancel();
        if (mgr)
            QCoro::waitFor(mgr->dispose());
        mgr.reset();
        ServiceLocator::reset();
    }

    // Until the sound has ended by itself; how long it played, or -1.
    qint64 playsToItsEnd()
    {
        // The clock starts after the play call has returned, so it misses the beginning of the
        // sound. The callers' lower bounds allow for that: 400 ms is asked of a sound of 600 ms.
        QElapsedTimer played;
        played.start();
        bool reachedServer = false;
        qint64 furthest = 0;
        const bool ended = QTest::qWaitFor(
            [&] {
                // Both values are kept over the polls: the stream has left the server by the time
                // the sound has ended, and the position may have fallen back, so a look after the
                // wait would come too late.
                reachedServer = reachedServer || pulse->playingStreamCount() > 0;
                furthest = std::max(furthest, player->position().value_or(0));
                return mgr->audioState() != AudioStreamState::playing;
            },
            5000);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(reachedServer) << "no stream reached the sound server";
        EXPECT_GT(furthest, 0) << "the position never moved";
        // The wait ends on any state but playing, an error included; this tells a normal end from
        // a failed one.
        EXPECT_EQ(mgr->audioState(), AudioStreamState::stopped);
        // After a timeout, -1 lies below each caller's lower bound, so the caller's duration check
        // fails as well.
        return ended ? played.elapsed() : -1;
    }

    testsupport::PulseAudioLauncher *pulse = nullptr;
    std::shared_ptr<testsupport::RecordingLogger> logger = std::make_shared<testsupport::RecordingLogger>();
    RecordingQtAudioPlayer *player = nullptr;
    std::unique_ptr<AudioMgr> mgr;
    StreamSubscription subscription;
    std::vector<AudioStreamState> states;
};

TEST_F(AudioPlaybackTest, ABundledSoundPlaysToTheServerUntilItsEnd)
{
    QCoro::waitFor(mgr->playByAssetName(QStringLiteral("disconnected.wav")));
    ASSERT_EQ(mgr->audioState(), AudioStreamState::playing) << logger->errors.size();
    // The sound lasts 0.6 s; an end much sooner did not play it.
    EXPECT_GE(playsToItsEnd(), 400);
    EXPECT_TRUE(logger->errors.empty());
    EXPECT_EQ(std::count(states.begin(), states.end(), AudioStreamState::error), 0);
}

TEST_F(AudioPlaybackTest, StoredBytesPlayAndUndecodableOnesPlayTheDefaultSound)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QStringList assets;
        // Counts since the test began, because SetUp registers the same logger object again: 0
        // after the first case, 0 + 1 = 1 after the second. Reordering the cases changes the
        // expected numbers.
        std::size_t errorsLogged;
    };
    const Case cases[] = {
        {"a stored sound", bundledSound(QStringLiteral("reconnected.wav")), {}, 0},
        {"bytes no decoder takes", QByteArray(4096, '\x5a'), {QStringLiteral("sound/normal.wav")}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp before the body, so each round first takes that
        // state down. The new player counts from zero, which is why bytePlays is 1 in the second
        // case and not 2.
        TearDown();
        SetUp();
        ASSERT_FALSE(c.bytes.isEmpty());
        QCoro::waitFor(mgr->playByAudioBytes(c.bytes));
        EXPECT_EQ(player->bytePlays, 1);
        EXPECT_EQ(player->assets, c.assets);
        // The lambda is called on the spot, but what is streamed after an assertion is evaluated
        // only when it fails, so the text is not built on success.
        ASSERT_EQ(logger->errors.size(), c.errorsLogged) << [&] {
            std::string out;
            for (const auto &e : logger->errors)
                out += e.message.value_or(QString()).toStdString() + ": " + e.error.toStdString() + "\n";
            return out;
        }();
        if (c.errorsLogged) {
            EXPECT_EQ(logger->errors[0].message, QStringLiteral("RingtoneMgr >> Specified audio"));
        }
        ASSERT_EQ(mgr->audioState(), AudioStreamState::playing);
        EXPECT_GE(playsToItsEnd(), 300);
    }
}

TEST_F(AudioPlaybackTest, AStopCutsTheSoundAtTheServer)
{
    QCoro::waitFor(mgr->playDefaultSound());
    // The stream has to be seen first; otherwise the zero awaited at the end could mean a sound
    // that never began. The manager must say stopped at once, while the server gets up to three
    // seconds to drop the stream.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pulse->playingStreamCount() > 0; }, 3000));
    QCoro::waitFor(mgr->stop());
    EXPECT_EQ(mgr->audioState(), AudioStreamState::stopped);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pulse->playingStreamCount() == 0; }, 3000));
}

// The logout's disconnect sound, on a player of the platform's factory: it
// ends by itself well within its six seconds.
TEST_F(AudioPlaybackTest, TheDisconnectSoundEndsWithoutTheTimeout)
{
    ServiceLocator::registerSingleton<HardwareServiceFactory>(
        std::make_shared<HardwareServiceFactory>(std::make_shared<testsupport::FakeDeviceInfoSource>()));
    QElapsedTimer elapsed;
    elapsed.start();
    SessionPipelineImpl pipeline;
    QCoro::waitFor(pipeline.playDisconnectSound());
    // With the six-second limit the bound is 6000 - 1000 = 5000 ms, so a wait that ran into the
    // limit cannot pass as a sound that ended.
    EXPECT_LT(elapsed.elapsed(), SessionPipelineImpl::disconnectSoundLimitMs - 1000);
    EXPECT_TRUE(logger->errors.empty());
}

// The alert player, which hands uncompressed sounds to the sound server
// itself: heard at once, and everything else still plays.
class DirectAudioPlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        pulse = testsupport::PulseAudioLauncher::shared(&why);
        KORIMBA_SKIP_WITHOUT_PULSEAUDIO(pulse, why);
        ServiceLocator::reset();
        ServiceLocator::registerSingleton<Logger>(logger);
    }
    void TearDown() override
    {
        // No player exists when the test was skipped or made its own under an AudioMgr; such a
        // test disposes of the manager itself.
        if (player)
            QCoro::waitFor(player->dispose());
        ServiceLocator::reset();
    }
    // An empty server stands for the shared daemon's address. The state listener is connected
    // before anything is played, so states holds the whole sequence from the first change on.
    void make(QString server = {}, QString soundCardList = PulseAudioPlayer::soundCardListPath)
    {
        player = std::make_unique<PulseAudioPlayer>(server.isEmpty() ? pulse->serverAddress() : server, nullptr,
                                                    soundCardList);
        QObject::connect(player.get(), &AudioPlayer::stateChanged, [this](AudioPlayer::PlayerState s) { states << s; });
        QCoro::waitFor(player->setReleaseModeRelease());
    }

    testsupport::PulseAudioLauncher *pulse = nullptr;
    std::shared_ptr<testsupport::RecordingLogger> logger = std::make_shared<testsupport::RecordingLogger>();
    std::unique_ptr<PulseAudioPlayer> player;
    QList<AudioPlayer::PlayerState> states;
};

TEST_F(DirectAudioPlaybackTest, AnAlertPlaysToItsEndThroughTheAudioManagerWithoutAnError)
{
    auto owned = std::make_unique<PulseAudioPlayer>(pulse->serverAddress());
    PulseAudioPlayer *direct = owned.get();
    AudioMgr mgr(std::move(owned));
    QCoro::waitFor(mgr.init());
    std::vector<AudioStreamState> seen;
    auto subscription = mgr.audioStateStream().listen([&](const AudioStreamState &s) { seen.push_back(s); });
    // Started before the play call, unlike in playsToItsEnd, so the lower bound can lie close to
    // the length: 550 of 600 ms.
    QElapsedTimer played;
    played.start();
    QCoro::waitFor(mgr.playByAssetName(QStringLiteral("disconnected.wav")));
    ASSERT_EQ(mgr.audioState(), AudioStreamState::playing);
    EXPECT_TRUE(direct->playsDirectly());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pulse->playingStreamCount() > 0; }, 1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return direct->position().value_or(0) > 100; }, 2000)) << "the position moves";
    // The sound lasts 0.6 s; its end comes from the server having played it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mgr.audioState() != AudioStreamState::playing; }, 5000));
    EXPECT_GE(played.elapsed(), 550);
    EXPECT_EQ(mgr.audioState(), AudioStreamState::stopped);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pulse->playingStreamCount() == 0; }, 2000));
    // Past the one-second check: a sound that played is no error.
    QTest::qWait(600);
    // At least 550 ms of playing and 600 ms of waiting put this 1150 ms or more after the start.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), AudioStreamState::error), 0);
    EXPECT_TRUE(logger->errors.empty());
    subscription.cancel();
    QCoro::waitFor(mgr.dispose());
}

TEST_F(DirectAudioPlaybackTest, AStopCutsTheSoundAtTheServerAndTheNextOnePlays)
{
    make();
    // Three seconds, longer than the one-second wait before the stop, so the tone cannot run out
    // by itself first. The type given with it says MPEG although the bytes are WAVE, so playing
    // directly must not hang on the type.
    const QByteArray tone = testsupport::wavTone(3000);
    ASSERT_TRUE(QCoro::waitFor(player->playBytes(tone, QStringLiteral("audio/mpeg"))).ok());
    ASSERT_TRUE(player->playsDirectly());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pulse->playingStreamCount() > 0; }, 1000));
    QCoro::waitFor(player->stop());
    EXPECT_EQ(player->state(), AudioPlayer::PlayerState::stopped);
    // The exact list matters: a sound that ran to its end would report completed, and a stop
    // reported twice would add an entry.
    EXPECT_EQ(states, (QList{AudioPlayer::PlayerState::playing, AudioPlayer::PlayerState::stopped}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pulse->playingStreamCount() == 0; }, 1000));

    ASSERT_TRUE(QCoro::waitFor(player->playBytes(tone, QStringLiteral("audio/mpeg"))).ok());
    EXPECT_EQ(player->state(), AudioPlayer::PlayerState::playing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pulse->playingStreamCount() > 0; }, 1000));
}

// The sound server stops answering while it plays: the sound is over past
// its length and the server's limit, and the alerts behind it go on.
TEST_F(DirectAudioPlaybackTest, ASoundTheServerStopsPlayingIsOverPastItsLengthAndTheLimit)
{
    make();
    ASSERT_TRUE(QCoro::waitFor(player->playBytes(testsupport::wavTone(1000), QStringLiteral("audio/wav"))).ok());
    ASSERT_TRUE(player->playsDirectly());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pulse->playingStreamCount() > 0; }, 1000));
    ASSERT_TRUE(pulse->pauseFor(20000));
    // The daemon is shared with the other tests, so it has to be resumed on each way out, a failed
    // assertion included.
    const auto resume = qScopeGuard([this] { pulse->resume(); });
    QElapsedTimer stalled;
    stalled.start();
    // The deadline adds the tone's 1000 ms, the time the player waits for an answer and 3000 ms of
    // slack.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->state() != AudioPlayer::PlayerState::playing; },
                                1000 + PulseAudioPlayer::answerTimeoutMs + 3000));
    EXPECT_EQ(player->state(), AudioPlayer::PlayerState::completed);
    EXPECT_LT(stalled.elapsed(), 1000 + PulseAudioPlayer::answerTimeoutMs + 3000);
}

TEST_F(DirectAudioPlaybackTest, WhatItCannotPlayItselfGoesToTheMediaPlayer)
{
    QTemporaryDir dir;
    // Stands in for the system's sound card list and names one playback device, so the outcome
    // does not depend on the machine's hardware. With neither a server nor a card the first case
    // would be refused instead of going to the media player.
    const QString card = dir.filePath(QStringLiteral("pcm"));
    QFile list(card);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("00-00: ALC892 Analog : ALC892 Analog : playback 1 : capture 1\n");
    list.close();
    struct Case
    {
        const char *name;
        QString server;
        QByteArray bytes;
        bool plays;
    };
    const Case cases[] = {
        // The media player reaches the test's server through PULSE_SERVER,
        // and a sound card could take the sound in its stead.
        {"no sound server where it looks", QStringLiteral("unix:/nonexistent/korimba/native"),
         testsupport::wavTone(2000), true},
        {"bytes that are no WAVE file", {}, QByteArray(4096, '\x5a'), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // SetUp leaves this list alone, so without the clearing a playing state from an earlier
        // case could satisfy the wait below.
        states.clear();
        make(c.server, card);
        const Outcome<> played = QCoro::waitFor(player->playBytes(c.bytes, QStringLiteral("audio/mpeg")));
        EXPECT_EQ(played.ok(), c.plays);
        EXPECT_FALSE(player->playsDirectly());
        if (c.plays) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return pulse->playingStreamCount() > 0; }, 3000));
            EXPECT_TRUE(QTest::qWaitFor([&] { return states.contains(AudioPlayer::PlayerState::playing); }, 3000));
            QCoro::waitFor(player->stop());
            EXPECT_TRUE(QTest::qWaitFor([&] { return pulse->playingStreamCount() == 0; }, 3000));
        }
    }
}

// With no sound server and no sound card, the media player would play the
// sound to its end into nothing and call it done: the sound fails instead,
// every sound until the server is back, and the first one after is heard.
TEST_F(DirectAudioPlaybackTest, WithNeitherServerNorCardASoundFailsUntilTheServerIsBack)
{
    // A daemon of the test's own, since it is stopped midway; stopping the shared one would take
    // it from the other tests.
    testsupport::PulseAudioLauncher own;
    ASSERT_TRUE(own.start()) << own.errorString().toStdString();
    auto owned =
        std::make_unique<PulseAudioPlayer>(own.serverAddress(), nullptr, QStringLiteral("/nonexistent/korimba/pcm"));
    PulseAudioPlayer *direct = owned.get();
    AudioMgr mgr(std::move(owned));
    QCoro::waitFor(mgr.init());
    const auto ringsToItsEnd = [&] {
        QCoro::waitFor(mgr.playDefaultSound());
        EXPECT_EQ(mgr.audioState(), AudioStreamState::playing);
        EXPECT_TRUE(direct->playsDirectly());
        EXPECT_TRUE(QTest::qWaitFor([&] { return mgr.audioState() != AudioStreamState::playing; }, 5000));
        EXPECT_EQ(mgr.audioState(), AudioStreamState::stopped);
    };
    ringsToItsEnd();

    own.stop();
    const auto unheardLogs = [&] {
        return std::count_if(logger->records.begin(), logger->records.end(), [](const auto &e) {
            return e.message.contains(QStringLiteral("sounds cannot be heard"));
        });
    };
    for (const auto &play :
         {std::function<void()>([&] { QCoro::waitFor(mgr.playDefaultSound()); }),
          std::function<void()>([&] { QCoro::waitFor(mgr.playByAudioBytes(QByteArray(4096, 'z'))); })}) {
        QElapsedTimer failed;
        failed.start();
        play();
        EXPECT_EQ(mgr.audioState(), AudioStreamState::error);
        EXPECT_LT(failed.elapsed(), 1000) << "a refused server is known at once";
        EXPECT_FALSE(direct->playsDirectly());
        // Stopping between the two rounds keeps the first error from standing in for the second.
        QCoro::waitFor(mgr.stop());
    }
    EXPECT_EQ(unheardLogs(), 1) << "told once, not at every sound";
    EXPECT_FALSE(logger->errors.empty());

    // The player was given the address once, at its making, and is not told again, so the
    // restarted daemon has to be found at the same place by the same player and manager.
    ASSERT_TRUE(own.start()) << own.errorString().toStdString();
    ringsToItsEnd();
    EXPECT_TRUE(std::any_of(logger->records.begin(), logger->records.end(),
                            [](const auto &e) { return e.message.contains(QStringLiteral("answers again")); }));
    QCoro::waitFor(mgr.dispose());
}

} // namespace
