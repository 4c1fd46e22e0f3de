#include "core/ServiceLocator.h"
#include "pipeline/AudioMgr.h"
#include "platform/QtAudioPlayer.h"
#include "support/FakeAudioPlayer.h"
#include "support/RecordingLogger.h"

#include <QCoroTask>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class AudioMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServiceLocator::reset();
        ServiceLocator::registerSingleton<Logger>(logger);
        auto fake = std::make_unique<testsupport::FakeAudioPlayer>();
        player = fake.get();
        mgr = std::make_unique<AudioMgr>(std::move(fake));
        QCoro::waitFor(mgr->init());
        subscription = mgr->audioStateStream().listen([this](const AudioStreamState &s) { states.push_back(s); });
    }
    void TearDown() override
    {
        subscription.cancel();
        ServiceLocator::reset();
    }

    bool waitForState(AudioStreamState state)
    {
        return QTest::qWaitFor([&] { return !states.empty() && states.back() == state; });
    }

    std::shared_ptr<testsupport::RecordingLogger> logger = std::make_shared<testsupport::RecordingLogger>();
    testsupport::FakeAudioPlayer *player = nullptr;
    std::unique_ptr<AudioMgr> mgr;
    StreamSubscription subscription;
    std::vector<AudioStreamState> states;
};

TEST_F(AudioMgrTest, PlaysTheNamedAssetAndEndsWhenThePlayerCompletes)
{
    EXPECT_TRUE(player->releaseMode);
    QCoro::waitFor(mgr->playByAssetName(QStringLiteral("disconnected.wav")));
    EXPECT_EQ(player->played, QStringList{QStringLiteral("sound/disconnected.wav")});
    EXPECT_EQ(mgr->audioState(), AudioStreamState::playing);
    player->finish();
    ASSERT_TRUE(waitForState(AudioStreamState::stopped));
    EXPECT_EQ(states.front(), AudioStreamState::initial) << "the stream first replays the current state";
}

TEST_F(AudioMgrTest, NoNameOrAFailingNameFallsBackToTheDefaultSound)
{
    QCoro::waitFor(mgr->playByAssetName(std::nullopt));
    QCoro::waitFor(mgr->stop());
    QCoro::waitFor(mgr->playByAssetName(QString()));
    player->finish();
    player->failing = {QStringLiteral("sound/missing.wav")};
    QCoro::waitFor(mgr->playByAssetName(QStringLiteral("missing.wav")));
    EXPECT_EQ(player->played, (QStringList{QStringLiteral("sound/normal.wav"), QStringLiteral("sound/normal.wav"),
                                           QStringLiteral("sound/normal.wav")}));
    ASSERT_EQ(logger->errors.size(), 1);
    EXPECT_EQ(logger->errors[0].message, QStringLiteral("RingtoneMgr >> Failed to play custom ringtone"));
}

TEST_F(AudioMgrTest, ADefaultSoundThatFailsEndsInError)
{
    player->failing = {QStringLiteral("sound/missing.wav"), QStringLiteral("sound/normal.wav")};
    QCoro::waitFor(mgr->playByAssetName(QStringLiteral("missing.wav")));
    ASSERT_TRUE(waitForState(AudioStreamState::error));
    ASSERT_EQ(logger->errors.size(), 2);
    EXPECT_EQ(logger->errors[1].message, QStringLiteral("RingtoneMgr >> Failed to play default ringtone"));
}

TEST_F(AudioMgrTest, ASecondSoundWhileOneIsPlayingIsRefused)
{
    QCoro::waitFor(mgr->playByAssetName(QStringLiteral("a.wav")));
    QCoro::waitFor(mgr->playByAssetName(QStringLiteral("b.wav")));
    EXPECT_EQ(player->played, QStringList{QStringLiteral("sound/a.wav")});
    EXPECT_EQ(mgr->audioState(), AudioStreamState::error);
}

TEST_F(AudioMgrTest, ASoundThatNeverAdvancesIsAnError)
{
    player->currentPosition = 0;
    QCoro::waitFor(mgr->playByAssetName(QStringLiteral("a.wav")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return mgr->audioState() == AudioStreamState::error; }, 3000));
}

TEST_F(AudioMgrTest, DisposeReleasesThePlayerAndEndsTheStream)
{
    bool done = false;
    auto ending = mgr->audioStateStream().listen([](const AudioStreamState &) {}, [&] { done = true; });
    QCoro::waitFor(mgr->playByAssetName(QStringLiteral("a.wav")));
    QCoro::waitFor(mgr->dispose());
    EXPECT_TRUE(player->disposed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }));
}

// The real player over the bundled sounds; on a machine without an audio
// output the sound may fail to start, which must come back as a failure.
TEST(QtAudioPlayerTest, PlaysABundledSoundOrReportsWhyNot)
{
    QtAudioPlayer player;
    QCoro::waitFor(player.setReleaseModeRelease());
    const auto missing = QCoro::waitFor(player.playAsset(QStringLiteral("sound/none.wav")));
    EXPECT_FALSE(missing.ok());
    const auto played = QCoro::waitFor(player.playAsset(QStringLiteral("sound/disconnected.wav")));
    if (!played.ok())
        GTEST_SKIP() << "no audio output here: " << played.error().value_or(QString()).toStdString();
    QCoro::waitFor(player.stop());
    QCoro::waitFor(player.dispose());
}

} // namespace
