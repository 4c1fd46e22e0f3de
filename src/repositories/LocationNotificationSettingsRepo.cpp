/*
 * Holds the notification settings of one location and sends changes of them to the server. The
 * first load, change messages and reconnects all run _refreshSettings. The write methods only
 * build a request and pass it to _confirmed, which joins it with that same reload through
 * performAndSync.
 */
#include "repositories/LocationNotificationSettingsRepo.h"

#include "api/ApiMgr.h"
#include "api/MqttTopicHelper.h"

namespace {

NotificationServiceApiClient &client()
{
    return ApiMgr::instance().notificationServiceApiClient;
}

} // namespace

std::shared_ptr<LocationNotificationSettingsRepo> LocationNotificationSettingsRepo::acquire(const QString &locationId)
{
    return acquireShared<LocationNotificationSettingsRepo>(
        [locationId] { return std::make_shared<LocationNotificationSettingsRepo>(InternalTag{}, locationId); },
        locationId);
}

LocationNotificationSettingsRepo::LocationNotificationSettingsRepo(InternalTag, QString locationId)
    : RepoBase({SystemServiceType::notificationservice}), _locationId(std::move(locationId))
{
    QStringList topics;
    // A location id without a topic leaves the list empty; the settings are then loaded at the
    // start and on reconnects, but no change message announces them.
    if (const std::optional<QString> topic = topicOf(_locationId))
        topics.append(*topic);
    // Kept for later, because _confirmed needs it for each write.
    _hasTopic = !topics.isEmpty();
    start({.topics = topics,
           .onUpdateOrReconnect = [this] { _refreshSettings(); },
           .load = [this] { _refreshSettings(); }});
}

std::optional<QString> LocationNotificationSettingsRepo::topicOf(const QString &locationId)
{
    return MqttTopicHelper::toTopic(MqttTopicHelper::getLocationConfigTopic(locationId));
}

void LocationNotificationSettingsRepo::disposeRepo()
{
    settingsState.dispose();
}

QCoro::Task<void> LocationNotificationSettingsRepo::refresh()
{
    auto loading = _refreshSettings();
    // Waits for the load but drops its response; callers of refresh() find the outcome in
    // settingsState.
    co_await std::move(loading);
}

// The load completes a waiting write (loadInto does so for every load).
QCoro::Task<NetworkResponse<void>> LocationNotificationSettingsRepo::_refreshSettings()
{
    // The id is copied into the request, so the lambda does not need this object.
    return loadInto(settingsState, [id = _locationId] { return client().getLocationNotificationSettings(id); });
}

template <typename Write>
QCoro::Task<NetworkResponse<void>> LocationNotificationSettingsRepo::_confirmed(Write write)
{
    // Without a topic no change message can confirm the write.
    return performAndSync(std::move(write), [this] { return _refreshSettings(); }, _hasTopic && updatesCanArrive());
}

QCoro::Task<NetworkResponse<void>> LocationNotificationSettingsRepo::addOrUpdateProfile(QString profileId,
                                                                                      WireJsonObject roleMapping)
{
    // The arguments are captured by value, because the request may run after this call has
    // returned.
    return _confirmed([id = _locationId, profileId, roleMapping] {
        return client().updateLocationNotificationSettings(id, profileId, roleMapping);
    });
}

QCoro::Task<NetworkResponse<void>> LocationNotificationSettingsRepo::setDefaultProfile(QString profileId)
{
    return _confirmed([id = _locationId, profileId] { return client().setDefaultNotificationProfile(id, profileId); });
}

QCoro::Task<NetworkResponse<void>> LocationNotificationSettingsRepo::removeProfile(QString profileId)
{
    return _confirmed(
        [id = _locationId, profileId] { return client().deleteLocationNotificationProfile(id, profileId); });
}
