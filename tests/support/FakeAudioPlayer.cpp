#include "support/FakeAudioPlayer.h"

#include <QCoroTimer>
#include <chrono>

namespace testsupport {

QCoro::Task<void> FakeAudioPlayer::setReleaseModeRelease()
{
    if (setupDelayMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(setupDelayMs));
    if (const auto hold = setupHold)
        co_await hold->future();
    releaseMode = true;
}

QCoro::Task<Outcome<>> FakeAudioPlayer::playAsset(QString assetPath)
{
    co_return co_await _start(assetPath, failing.contains(assetPath));
}

QCoro::Task<Outcome<>> FakeAudioPlayer::playBytes(QByteArray bytes, QString mimeType)
{
    co_return co_await _start(mimeType + QStringLiteral(":") + QString::fromLatin1(bytes), undecodable.contains(bytes));
}

QCoro::Task<Outcome<>> FakeAudioPlayer::_start(QString what, bool fails)
{
    if (const auto hold = _hold)
        co_await hold->future();
    if (fails)
        co_return Outcome<>::failure(QStringLiteral("cannot play ") + what);
    if (what.startsWith(QStringLiteral("sound/")))
        played.append(what);
    else
        playedBytes.append(what);
    emit stateChanged(PlayerState::playing);
    co_return Outcome<>::success();
}

void FakeAudioPlayer::releaseStart()
{
    if (const auto hold = std::exchange(_hold, nullptr))
        hold->complete(true);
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
