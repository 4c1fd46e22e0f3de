/*
 * Forwards the session's service, alert and notification calls to process-wide managers, and runs
 * the disconnect sound itself. That sound gets a new player, which is kept until the sound stops,
 * fails or reaches the time limit, and is then disposed of.
 */
#include "pipeline/SessionPipelineImpl.h"

#include "core/Completer.h"
#include "core/Logger.h"
#include "pipeline/AudioMgr.h"
#include "pipeline/LocalNotificationMgr.h"
#include "pipeline/NotificationServiceMgr.h"

#include <QTimer>

const QString SessionPipelineImpl::disconnectSoundName = QStringLiteral("disconnected.wav");

QCoro::Task<void> SessionPipelineImpl::startNotificationService()
{
    co_await NotificationServiceMgr::instance().start();
}

QCoro::Task<void> SessionPipelineImpl::stopNotificationService()
{
    co_await NotificationServiceMgr::instance().stop();
}

void SessionPipelineImpl::endAlerts()
{
    NotificationServiceMgr::instance().endAlerts();
}

QCoro::Task<void> SessionPipelineImpl::cancelAllNotifications()
{
    co_await LocalNotificationMgr::instance().cancelAllNotifications();
}

QCoro::Task<void> SessionPipelineImpl::playDisconnectSound()
{
    const auto audio = std::make_shared<AudioMgr>();
    co_await audio->init();

    // Shared with the callbacks, since the limit timer is not cancelled and can fire after this
    // coroutine has ended.
    const auto ended = std::make_shared<Completer<bool>>();
    // Completed from the event loop, not from inside the stream's delivery,
    // which the disposal below closes.
    StreamSubscription subscription = audio->audioStateStream().listen([ended](const AudioStreamState &state) {
        if (state == AudioStreamState::stopped || state == AudioStreamState::error)
            QTimer::singleShot(0, [ended] { ended->complete(true); });
    });
    co_await audio->playByAssetName(disconnectSoundName);
    // Started once the play call has returned, so the 6000 ms do not include the time that call
    // took. An error state completes with true, so only the limit leads to the log entry below.
    QTimer::singleShot(disconnectSoundLimitMs, [ended] { ended->complete(false); });
    if (!co_await ended->future()) {
        Logger::instance().logError(QStringLiteral("TimeoutException"),
                                    QStringLiteral("Failed to play disconnect sound. Timeout reached."));
    }
    subscription.cancel();
    co_await audio->dispose();
}
