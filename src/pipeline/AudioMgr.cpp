#include "pipeline/AudioMgr.h"

#include "core/Logger.h"
#include "platform/HardwareServiceFactory.h"

#include <QMetaEnum>
#include <QTimer>

const QString AudioMgr::defaultSoundName = QStringLiteral("normal.wav");

namespace {

const QString soundFolder = QStringLiteral("sound/");
// A sound that has not advanced this long after its start never started.
constexpr int startCheckMs = 1000;

} // namespace

AudioMgr::AudioMgr() : AudioMgr(HardwareServiceFactory::instance().createAudioPlayer()) {}

AudioMgr::AudioMgr(std::unique_ptr<AudioPlayer> player) : _player(std::move(player)) {}

AudioMgr::~AudioMgr()
{
    *_alive = false;
}

QCoro::Task<void> AudioMgr::init()
{
    co_await _player->setReleaseModeRelease();
    QObject::connect(_player.get(), &AudioPlayer::stateChanged, &_context,
                     [this](AudioPlayer::PlayerState state) { _onPlayerState(state); });
}

QCoro::Task<void> AudioMgr::playByAssetName(std::optional<QString> name)
{
    if (!name || name->isEmpty()) {
        co_await playDefaultSound();
        co_return;
    }
    const std::weak_ptr<bool> alive = _alive;
    const auto started = co_await _start(soundFolder + *name);
    if (alive.expired() || started.ok())
        co_return;
    Logger::instance().logError(started.error().value_or(QString()),
                                QStringLiteral("RingtoneMgr >> Failed to play custom ringtone"));
    co_await playDefaultSound();
}

QCoro::Task<void> AudioMgr::playDefaultSound()
{
    const std::weak_ptr<bool> alive = _alive;
    const auto started = co_await _start(soundFolder + defaultSoundName);
    if (alive.expired() || started.ok())
        co_return;
    Logger::instance().logError(started.error().value_or(QString()),
                                QStringLiteral("RingtoneMgr >> Failed to play default ringtone"));
    _state.setValue(AudioStreamState::error);
}

QCoro::Task<void> AudioMgr::stop()
{
    if (_state.value() == AudioStreamState::stopped) {
        _state.setValue(AudioStreamState::forceStopped);
        co_return;
    }
    const std::weak_ptr<bool> alive = _alive;
    co_await _player->stop();
    if (!alive.expired())
        _state.setValue(AudioStreamState::stopped);
}

QCoro::Task<void> AudioMgr::dispose()
{
    if (isDisposed())
        co_return;
    _subscriptions.dispose();
    QObject::disconnect(_player.get(), nullptr, &_context, nullptr);
    const std::weak_ptr<bool> alive = _alive;
    co_await _player->dispose();
    if (!alive.expired())
        _state.dispose();
}

QCoro::Task<Outcome<>> AudioMgr::_start(QString assetPath)
{
    if (isDisposed())
        co_return Outcome<>::failure(QStringLiteral("AudioMgr >> Disposed"));
    if (_state.value() == AudioStreamState::playing)
        co_return Outcome<>::failure(
            QStringLiteral("AudioMgr >> Attempted to play new sound while another sound is already playing"));
    if (_state.value() == AudioStreamState::forceStopped) {
        _state.setValue(AudioStreamState::stopped);
        co_return Outcome<>::success();
    }

    const std::weak_ptr<bool> alive = _alive;
    auto played = co_await _player->playAsset(assetPath);
    if (alive.expired() || !played.ok())
        co_return played;
    _state.setValue(AudioStreamState::playing);

    QTimer::singleShot(startCheckMs, &_context, [this] {
        if (isDisposed() || _state.value() != AudioStreamState::playing)
            return;
        const auto position = _player->position();
        if (!position || *position < 1)
            _state.setValue(AudioStreamState::error);
    });
    co_return Outcome<>::success();
}

void AudioMgr::_onPlayerState(AudioPlayer::PlayerState state)
{
    Logger::instance().log(QStringLiteral("RingtoneMgr >> Player state changed: ") +
                               QString::fromLatin1(QMetaEnum::fromType<AudioPlayer::PlayerState>().valueToKey(int(state))),
                           {}, AppLogLevel::verbose);
    if (state == AudioPlayer::PlayerState::stopped || state == AudioPlayer::PlayerState::completed)
        _state.setValue(AudioStreamState::stopped);
}
