#include "support/FakeAudioPlayer.h"

namespace testsupport {

QCoro::Task<void> FakeAudioPlayer::setReleaseModeRelease()
{
    releaseMode = true;
    co_return;
}

QCoro::Task<Outcome<>> FakeAudioPlayer::playAsset(QString assetPath)
{
    if (failing.contains(assetPath))
        co_return Outcome<>::failure(QStringLiteral("cannot play ") + assetPath);
    played.append(assetPath);
    emit stateChanged(PlayerState::playing);
    co_return Outcome<>::success();
}

QCoro::Task<void> FakeAudioPlayer::stop()
{
    ++stops;
    emit stateChanged(PlayerState::stopped);
    co_return;
}

QCoro::Task<void> FakeAudioPlayer::dispose()
{
    disposed = true;
    co_return;
}

} // namespace testsupport
