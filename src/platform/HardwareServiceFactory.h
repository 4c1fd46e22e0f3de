#pragma once

#include <functional>
#include <memory>

class AudioPlayer;
class DeviceInfoSource;
class LocalNotificationPluginWrapper;
class PackageInfoSource;
class SystemVolume;
class VibrationWrapper;

// Owner of the platform service wrappers, giver of the application's package
// information and maker of audio players.
// Registered with the service locator at start-up; its instance is read from
// there once.
class HardwareServiceFactory
{
public:
    using AudioPlayerFactory = std::function<std::unique_ptr<AudioPlayer>()>;

    static HardwareServiceFactory &instance();

    // The platform's own services.
    HardwareServiceFactory();
    // Null or empty arguments stand for the platform's own.
    explicit HardwareServiceFactory(std::shared_ptr<DeviceInfoSource> deviceInfo,
                                    AudioPlayerFactory audioPlayers = {},
                                    std::shared_ptr<LocalNotificationPluginWrapper> localNotifications = nullptr,
                                    std::shared_ptr<PackageInfoSource> packageInfo = nullptr,
                                    std::shared_ptr<VibrationWrapper> vibration = nullptr,
                                    std::shared_ptr<SystemVolume> systemVolume = nullptr);
    ~HardwareServiceFactory();

    const std::shared_ptr<LocalNotificationPluginWrapper> &localNotificationPluginWrapper() const
    {
        return _localNotificationPluginWrapper;
    }
    const std::shared_ptr<DeviceInfoSource> &deviceInfo() const { return _deviceInfo; }
    const std::shared_ptr<VibrationWrapper> &vibrationWrapper() const { return _vibrationWrapper; }
    // The volume of the system's sound output.
    const std::shared_ptr<SystemVolume> &systemVolume() const { return _systemVolume; }
    // The application's version as the platform knows it.
    const std::shared_ptr<PackageInfoSource> &packageInfo() const { return _packageInfo; }

    // A new, independent player on every call; the caller owns it.
    std::unique_ptr<AudioPlayer> createAudioPlayer() const;

private:
    std::shared_ptr<LocalNotificationPluginWrapper> _localNotificationPluginWrapper;
    std::shared_ptr<DeviceInfoSource> _deviceInfo;
    std::shared_ptr<VibrationWrapper> _vibrationWrapper;
    AudioPlayerFactory _audioPlayers;
    std::shared_ptr<PackageInfoSource> _packageInfo;
    std::shared_ptr<SystemVolume> _systemVolume;
};
