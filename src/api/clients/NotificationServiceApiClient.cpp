#include "api/clients/NotificationServiceApiClient.h"

using Api = NotificationServiceApi;

QCoro::Task<RestResponse<std::vector<MyNotificationDto>>> NotificationServiceApiClient::syncAlerts()
{
    return guardedApiCall(_api, [](Api &api) { return Api::notificationsSyncGet(api); });
}

QCoro::Task<RestResponse<UserNotificationsResponseDto>> NotificationServiceApiClient::getUserNotifications()
{
    return guardedApiCall(_api, [](Api &api) { return Api::notificationsMyGet(api); });
}

QCoro::Task<RestResponse<NotificationListItemDto>> NotificationServiceApiClient::getNotificationListItem(
    const QString &notificationId)
{
    return guardedApiCall(_api, [notificationId](Api &api) {
        return Api::notificationsNotificationIdGet(api, notificationId);
    });
}

QCoro::Task<RestResponse<NotificationDetailsDto>> NotificationServiceApiClient::getNotificationDetails(
    const QString &notificationId)
{
    return guardedApiCall(_api, [notificationId](Api &api) {
        return Api::notificationsNotificationIdDetailsGet(api, notificationId);
    });
}

QCoro::Task<RestResponse<NotificationsForLocationsResponseDto>>
NotificationServiceApiClient::getNotificationsForLocations(const QStringList &locationIds)
{
    NotificationsForLocationsRequestDto request;
    for (const QString &id : locationIds)
        request.locationIds.push_back(id.toStdString());
    return guardedApiCall(_api, [request](Api &api) { return Api::notificationsBylocationPost(api, request); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::updateNotificationStatus(const QString &notificationId,
                                                                                       NotificationStatus newStatus)
{
    return guardedApiCall(_api, [notificationId, newStatus](Api &api) {
        return Api::notificationsNotificationIdUpdatesPost(api, notificationId, newStatus);
    });
}

QCoro::Task<RestResponse<std::vector<PublicAnnouncementItemDto>>> NotificationServiceApiClient::getPublicAnnouncements(
    const QString &locationId)
{
    return guardedApiCall(_api, [locationId](Api &api) {
        return Api::publicAnnouncementsLocationIdGet(api, locationId);
    });
}

QCoro::Task<RestResponse<std::vector<LocationRoleSubscriptionDataDto>>> NotificationServiceApiClient::getMySubscriptions()
{
    return guardedApiCall(_api, [](Api &api) { return Api::subscriptionsGet(api); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::addSubscriptions(
    const std::vector<LocationRoleSubscriptionDataDto> &subscriptions)
{
    const SubscriptionRequestDto request{.subscriptions = subscriptions};
    return guardedApiCall(_api, [request](Api &api) { return Api::subscriptionsAddPatch(api, request); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::addSubscription(
    const LocationRoleSubscriptionDataDto &subscription)
{
    return addSubscriptions({subscription});
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::removeSubscription(
    const LocationRoleSubscriptionDataDto &subscription)
{
    const SubscriptionRequestDto request{.subscriptions = {subscription}};
    return guardedApiCall(_api, [request](Api &api) { return Api::subscriptionsRemovePatch(api, request); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::clearAllSubscriptions()
{
    return guardedApiCall(_api, [](Api &api) { return Api::subscriptionsClearPatch(api); });
}

QCoro::Task<RestResponse<QString>> NotificationServiceApiClient::getCustomCategoriesVersion()
{
    return guardedApiCall(_api, [](Api &api) { return Api::categoriesVersionGet(api); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::deleteCustomNotificationCategory(
    const QString &categoryId)
{
    return guardedApiCall(_api, [categoryId](Api &api) { return Api::categoriesCategoryIdDelete(api, categoryId); });
}

QCoro::Task<RestResponse<QString>> NotificationServiceApiClient::createNotificationProfile(const QString &profileName)
{
    return guardedApiCall(_api, [profileName](Api &api) {
        return Api::configProfilesProfileNamePut(api, profileName);
    });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::deleteNotificationProfile(const QString &profileId)
{
    return guardedApiCall(_api, [profileId](Api &api) { return Api::configProfilesProfileIdDelete(api, profileId); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::addRoleToProfile(const QString &profileId,
                                                                               const QString &roleName)
{
    return guardedApiCall(_api, [profileId, roleName](Api &api) {
        return Api::configProfilesProfileIdRolesRoleNamePut(api, profileId, roleName);
    });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::removeRoleFromProfile(const QString &profileId,
                                                                                    const QString &roleName)
{
    return guardedApiCall(_api, [profileId, roleName](Api &api) {
        return Api::configProfilesProfileIdRolesRoleNameDelete(api, profileId, roleName);
    });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::addEscalationLevelToProfile(const QString &profileId,
                                                                                          int level)
{
    return guardedApiCall(_api, [profileId, level](Api &api) {
        return Api::configProfilesProfileIdEscalationLevelPut(api, profileId, level);
    });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::removeEscalationLevelFromProfile(
    const QString &profileId, int level)
{
    return guardedApiCall(_api, [profileId, level](Api &api) {
        return Api::configProfilesProfileIdEscalationLevelDelete(api, profileId, level);
    });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::resetCategorySettings(const QString &profileId,
                                                                                    const QString &categoryId)
{
    return guardedApiCall(_api, [profileId, categoryId](Api &api) {
        return Api::configProfilesProfileIdCategoryCategoryIdResetPatch(api, profileId, categoryId);
    });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::updateNotificationDelayInterval(
    const QString &profileId, const QString &categoryId, int level, int delayInSeconds)
{
    return guardedApiCall(_api, [profileId, categoryId, level, delayInSeconds](Api &api) {
        return Api::configProfilesProfileIdCategoryCategoryIdLevelLevelPut(api, profileId, categoryId, level,
                                                                           delayInSeconds);
    });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::setDefaultNotificationProfile(const QString &locationId,
                                                                                            const QString &profileId)
{
    return guardedApiCall(_api, [locationId, profileId](Api &api) {
        return Api::configLocationLocationIdProfilesProfileIdPatch(api, locationId, profileId);
    });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::deleteLocationNotificationProfile(
    const QString &locationId, const QString &profileId)
{
    return guardedApiCall(_api, [locationId, profileId](Api &api) {
        return Api::configLocationLocationIdProfilesProfileIdDelete(api, locationId, profileId);
    });
}

QCoro::Task<RestResponse<NotificationSystemSettingsResponseDto>>
NotificationServiceApiClient::getNotificationSystemSettings()
{
    return guardedApiCall(_api, [](Api &api) { return Api::configNotificationsettingsGet(api); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::updateNotificationSystemSettings(
    const NotificationSystemSettingsUpdateDto &settings)
{
    return guardedApiCall(_api, [settings](Api &api) { return Api::configNotificationsettingsPatch(api, settings); });
}
