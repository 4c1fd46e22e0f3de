/*
 * Gathers the platform services behind one object and fills in a default for each one not
 * supplied. Both constructors end in the same initialiser list, so a caller can replace one
 * service and keep the rest. The services are set once and shared through the getters, while audio
 * players come from a stored function that runs on each request.
 */
#include "platform/HardwareServiceFactory.h"

#include "core/ServiceLocator.h"
#include "platform/BuiltPackageInfoSource.h"
#include "platform/LinuxDeviceInfoSource.h"
#include "platform/LocalNotificationPluginWrapper.h"
#include "platform/PulseAudioPlayer.h"
#include "platform/PulseSystemVolume.h"
#include "platform/VibrationWrapper.h"

HardwareServiceFactory &HardwareServiceFactory::instance()
{
    return ServiceLocator::readOnce<HardwareServiceFactory>();
}

HardwareServiceFactory::HardwareServiceFactory() : HardwareServiceFactory(std::make_shared<LinuxDeviceInfoSource>()) {}

// Each argument is tested before it is moved from, and a default is built only for an empty one,
// so the getters have a service to return: with deviceInfo alone given, the other five are the
// platform's own.
HardwareServiceFactory::HardwareServiceFactory(std::shared_ptr<DeviceInfoSource> deviceInfo,
                                               AudioPlayerFactory audioPlayers,
                                               std::shared_ptr<LocalNotificationPluginWrapper> localNotifications,
                                               std::shared_ptr<PackageInfoSource> packageInfo,
                                               std::shared_ptr<VibrationWrapper> vibration,
                                               std::shared_ptr<SystemVolume> systemVolume)
    : _localNotificationPluginWrapper(localNotifications ? std::move(localNotifications)
                                                         : std::make_shared<LocalNotificationPluginWrapper>()),
      _deviceInfo(deviceInfo ? std::move(deviceInfo) : std::make_shared<LinuxDeviceInfoSource>()),
      _vibrationWrapper(vibration ? std::move(vibration) : std::make_shared<VibrationWrapper>()),
      _audioPlayers(audioPlayers ? std::move(audioPlayers)
                                 : AudioPlayerFactory([] { return std::make_unique<PulseAudioPlayer>(); })),
      _packageInfo(packageInfo ? std::move(packageInfo) : std::make_shared<BuiltPackageInfoSource>()),
      _systemVolume(systemVolume ? std::move(systemVolume) : std::make_shared<PulseSystemVolume>())
{
}

HardwareServiceFactory::~HardwareServiceFactory() = default;

std::unique_ptr<AudioPlayer> HardwareServiceFactory::createAudioPlayer() const
{
    // Needs no check for an empty function, since the constructor puts one that makes a
    // PulseAudioPlayer in its place.
    return _audioPlayers();
}
