/*
 * Stands in for a real player by keeping its state in public fields that a test sets and reads.
 * Both play calls go through _start(), which can be held, fails on request, and otherwise records
 * the sound and reports playing. A source set with setSourceBytes() is driven by resume(), pause()
 * and seek() instead. Time passes only through advance(), and a sound ends only through finish().
 */
#include "support/FakeAudioPlayer.h"

#include <QCoroTimer>
#include <chrono>

namespace testsupport {

QCoro::Task<void> FakeAudioPlayer::setReleaseModeRelease()
{
    if (setupDelayMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(setupDelayMs));
    // Read after the delay, so a hold set during the delay still counts.
    if (const auto hold = setupHold)
        co_await hold->future();
    releaseMode = true;
}

QCoro::Task<Outcome<>> FakeAudioPlayer::playAsset(QString assetPath)
{
    // Whether it fails is settled at the call; changing the list while the start is held makes no
    // difference.
    co_return co_await _start(assetPath, failing.contains(assetPath));
}

QCoro::Task<Outcome<>> FakeAudioPlayer::playBytes(QByteArray bytes, QString mimeType)
{
    co_return co_await _start(mimeType + QStringLiteral(":") + QString::fromLatin1(bytes), undecodable.contains(bytes));
}

QCoro::Task<Outcome<>> FakeAudioPlayer::_start(QString what, bool fails)
{
    // The local copy keeps the completer alive while waiting, since releaseStart() clears the
    // member.
    if (const auto hold = _hold)
        co_await hold->future();
    if (fails)
        co_return Outcome<>::failure(QStringLiteral("cannot play ") + what);
    if (what.startsWith(QStringLiteral("sound/")))
        played.append(what);
    else
        playedBytes.append(what);
    currentState = PlayerState::playing;
    emit stateChanged(PlayerState::playing);
    co_return Outcome<>::success();
}

void FakeAudioPlayer::releaseStart()
{
    // Cleared before completing, so a play started by a woken caller is not held.
    if (const auto hold = std::exchange(_hold, nullptr))
        hold->complete(true);
}

QCoro::Task<void> FakeAudioPlayer::stop()
{
    ++stops;
    currentState = PlayerState::stopped;
    // Only a source with a known duration rewinds; otherwise the position stays as it was.
    if (currentDuration)
        currentPosition = 0;
    emit stateChanged(PlayerState::stopped);
    co_return;
}

QCoro::Task<void> FakeAudioPlayer::dispose()
{
    disposed = true;
    currentState = PlayerState::disposed;
    co_return;
}

QCoro::Task<Outcome<>> FakeAudioPlayer::setSourceBytes(QByteArray bytes, QString mimeType)
{
    // A failure leaves the earlier source, duration and position in place.
    if (undecodable.contains(bytes))
        co_return Outcome<>::failure(QStringLiteral("cannot play ") + mimeType);
    source = mimeType + QStringLiteral(":") + QString::fromLatin1(bytes);
    currentDuration = sourceDuration;
    currentPosition = 0;
    if (currentDuration)
        emit durationChanged(*currentDuration);
    co_return Outcome<>::success();
}

QCoro::Task<void> FakeAudioPlayer::resume()
{
    if (currentState == PlayerState::playing)
        co_return;
    // An unknown position is recorded as 0.
    resumedAt.append(currentPosition.value_or(0));
    currentState = PlayerState::playing;
    emit stateChanged(PlayerState::playing);
}

QCoro::Task<void> FakeAudioPlayer::pause()
{
    if (currentState != PlayerState::playing)
        co_return;
    currentState = PlayerState::paused;
    emit stateChanged(PlayerState::paused);
}

QCoro::Task<void> FakeAudioPlayer::seek(qint64 positionMs)
{
    currentPosition = positionMs;
    emit positionChanged(positionMs);
    co_return;
}

void FakeAudioPlayer::advance(qint64 ms)
{
    // Not capped at the duration: from 3900 of 4000, advance(200) gives 4100 and the state stays
    // as it is.
    currentPosition = currentPosition.value_or(0) + ms;
    emit positionChanged(*currentPosition);
}

} // namespace testsupport
