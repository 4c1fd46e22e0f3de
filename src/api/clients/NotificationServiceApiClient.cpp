/*
 * Implements the notification client as thin calls on the operations of NotificationServiceApi.
 * Where an endpoint wants a body built from separate arguments, the method first fills the request
 * record, converting Qt strings to std::string; it then gives guardedApiCall the service object
 * _api and a lambda that invokes one operation. The methods are not coroutines themselves but
 * return the task at once, so the lambda copies the ids and records it needs instead of referring
 * to the caller's arguments. Arguments go on as given, with no check for empty ids or levels out
 * of range.
 */
#include "api/clients/NotificationServiceApiClient.h"

using Api = NotificationServiceApi;

QCoro::Task<RestResponse<std::vector<MyNotificationDto>>> NotificationServiceApiClient::syncAlerts()
{
    // Nothing is captured, as the operation takes only the service object.
    return guardedApiCall(_api, [](Api &api) { return Api::notificationsSyncGet(api); });
}

QCoro::Task<RestResponse<UserNotificationsResponseDto>> NotificationServiceApiClient::getUserNotifications()
{
    return guardedApiCall(_api, [](Api &api) { return Api::notificationsMyGet(api); });
}

QCoro::Task<RestResponse<NotificationListItemDto>> NotificationServiceApiClient::getNotificationListItem(
    const QString &notificationId)
{
    // The capture copies the string although the parameter is a reference, so the pending call
    // does not depend on the caller's variable. QString shares its data between copies, which
    // keeps this cheap.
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
    // The wire record holds std::string, so each id is converted to UTF-8. Order and duplicates
    // are kept, and an empty list still leads to a call, with no ids in the request.
    NotificationsForLocationsRequestDto request;
    for (const QString &id : locationIds)
        request.locationIds.push_back(id.toStdString());
    // The record is local to this function and must be captured by value; a reference would dangle
    // once the task is returned.
    return guardedApiCall(_api, [request](Api &api) { return Api::notificationsBylocationPost(api, request); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::updateNotificationStatus(const QString &notificationId,
                                                                                       NotificationStatus newStatus)
{
    // The arguments follow the order of the operation's name list: notificationId, then newStatus.
    return guardedApiCall(_api, [notificationId, newStatus](Api &api) {
        return Api::notificationsNotificationIdUpdatesPost(api, notificationId, newStatus);
    });
}

QCoro::Task<RestResponse<std::vector<PublicAnnouncementItemDto>>> NotificationServiceApiClient::getPublicAnnouncements(
    const QString &locationId)
{
    // Covers one location per call; a caller with several has to call once for each.
    return guardedApiCall(_api, [locationId](Api &api) {
        return Api::publicAnnouncementsLocationIdGet(api, locationId);
    });
}

// The records answered here have the type that addSubscription and removeSubscription take, so an
// entry of this list can be passed back as it is.
QCoro::Task<RestResponse<std::vector<LocationRoleSubscriptionDataDto>>> NotificationServiceApiClient::getMySubscriptions()
{
    return guardedApiCall(_api, [](Api &api) { return Api::subscriptionsGet(api); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::addSubscriptions(
    const std::vector<LocationRoleSubscriptionDataDto> &subscriptions)
{
    // Copies the whole list, so the caller may change its vector as soon as the task is returned.
    const SubscriptionRequestDto request{.subscriptions = subscriptions};
    return guardedApiCall(_api, [request](Api &api) { return Api::subscriptionsAddPatch(api, request); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::addSubscription(
    const LocationRoleSubscriptionDataDto &subscription)
{
    // The braces make a temporary vector of one element. It is gone when this function returns,
    // but by then addSubscriptions has copied it into its own request.
    return addSubscriptions({subscription});
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::removeSubscription(
    const LocationRoleSubscriptionDataDto &subscription)
{
    // The request type holds a list, so the one subscription is wrapped. It is sent as the whole
    // record, not by an id.
    const SubscriptionRequestDto request{.subscriptions = {subscription}};
    return guardedApiCall(_api, [request](Api &api) { return Api::subscriptionsRemovePatch(api, request); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::clearAllSubscriptions()
{
    return guardedApiCall(_api, [](Api &api) { return Api::subscriptionsClearPatch(api); });
}

QCoro::Task<RestResponse<CategoryStructImmutableTreeNode>> NotificationServiceApiClient::getAllNotificationCategories()
{
    // The answer is a single tree node, not a list as for the custom categories.
    return guardedApiCall(_api, [](Api &api) { return Api::categoriesGet(api); });
}

QCoro::Task<RestResponse<std::vector<CustomNotificationCategoryDto>>>
NotificationServiceApiClient::getCustomNotificationCategories()
{
    return guardedApiCall(_api, [](Api &api) { return Api::categoriesCustomGet(api); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::createCustomNotificationCategory(
    const CustomNotificationCategoryDto &category)
{
    // No id is passed beside the record, unlike in updateCustomNotificationCategory, and none
    // comes back, as the answer is void.
    return guardedApiCall(_api, [category](Api &api) { return Api::categoriesCreatePost(api, category); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::updateCustomNotificationCategory(
    const QString &categoryId, const CustomNotificationCategoryDto &category)
{
    // The id picks the category through the path and the record is the body. The two are not
    // compared here, so a caller whose record also names the category has to keep them in step.
    return guardedApiCall(_api, [categoryId, category](Api &api) {
        return Api::categoriesCategoryIdPatch(api, categoryId, category);
    });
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

QCoro::Task<RestResponse<std::vector<NotificationProfileDescriptionDto>>>
NotificationServiceApiClient::getNotificationProfiles()
{
    return guardedApiCall(_api, [](Api &api) { return Api::configProfilesGet(api); });
}

QCoro::Task<RestResponse<std::vector<NotificationProfileDescriptionDto>>>
NotificationServiceApiClient::getNotificationProfilesByIds(const QStringList &profileIds)
{
    // The request type speaks of names, but it is ids that go in, converted one by one in the
    // caller's order.
    SpecificNotificationProfilesNameRequest request;
    for (const QString &id : profileIds)
        request.profileIds.push_back(id.toStdString());
    return guardedApiCall(_api, [request](Api &api) { return Api::configProfilesSpecificPost(api, request); });
}

QCoro::Task<RestResponse<NotificationProfileSettingsDto>> NotificationServiceApiClient::getNotificationProfileDetails(
    const QString &profileId)
{
    // Answers the settings of one profile, where the two list calls above answer descriptions.
    return guardedApiCall(_api, [profileId](Api &api) { return Api::configProfilesProfileIdGet(api, profileId); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::updateNotificationProfileName(const QString &profileId,
                                                                                            const QString &name)
{
    // Only the name is set, which makes this a rename; the profile is found by the id in the path.
    const NotificationProfileUpdateRequestDto request{.name = name.toStdString()};
    return guardedApiCall(_api, [profileId, request](Api &api) {
        return Api::configProfilesProfileIdPost(api, profileId, request);
    });
}

QCoro::Task<RestResponse<QString>> NotificationServiceApiClient::exportNotificationProfiles(
    const QStringList &profileIds)
{
    // An empty list is not widened to all profiles here: the request then simply carries no ids.
    ExportNotificationProfilesRequestDto request;
    for (const QString &id : profileIds)
        request.profileIds.push_back(id.toStdString());
    return guardedApiCall(_api, [request](Api &api) { return Api::configProfilesExportPost(api, request); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::importNotificationProfiles(const QString &data,
                                                                                         bool overwrite)
{
    // The text goes out as UTF-8. The overwrite choice is passed on in the same request; this
    // method does not look up first which profiles exist.
    const ImportNotificationProfilesRequestDto request{.data = data.toStdString(), .overwrite = overwrite};
    return guardedApiCall(_api, [request](Api &api) { return Api::configProfilesImportPut(api, request); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::assignRole(const QString &profileId,
                                                                         const QString &categoryId,
                                                                         int escalationLevel, const QString &role)
{
    // Designated initializers have to follow the order in which the struct declares its members,
    // so these three cannot be rearranged freely. For profile p1, category c1, level 2 and role
    // nurse, the path is /config/profiles/p1/assign and the body holds nurse, c1 and 2.
    const RoleAssignRequestDto request{
        .role = role.toStdString(), .categoryId = categoryId.toStdString(), .escalationLevel = escalationLevel};
    return guardedApiCall(_api, [profileId, request](Api &api) {
        return Api::configProfilesProfileIdAssignPatch(api, profileId, request);
    });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::unassignRole(const QString &profileId,
                                                                           const QString &categoryId,
                                                                           int escalationLevel, const QString &role)
{
    // Built just as in assignRole: the role is named together with its category and level, not
    // alone.
    const RoleAssignRequestDto request{
        .role = role.toStdString(), .categoryId = categoryId.toStdString(), .escalationLevel = escalationLevel};
    return guardedApiCall(_api, [profileId, request](Api &api) {
        return Api::configProfilesProfileIdUnassignPatch(api, profileId, request);
    });
}

QCoro::Task<RestResponse<NotificationCategorySettingsResponseDto>>
NotificationServiceApiClient::getNotificationCategorySettings(const QString &profileId, const QString &categoryId)
{
    return guardedApiCall(_api, [profileId, categoryId](Api &api) {
        return Api::configProfilesProfileIdCategoriesCategoryIdGet(api, profileId, categoryId);
    });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::updateNotificationCategorySettings(
    const QString &profileId, const QString &categoryId, const NotificationCategorySettingsUpdateDto &settings)
{
    // The settings are copied whole into the lambda, so later changes by the caller do not reach
    // the request.
    return guardedApiCall(_api, [profileId, categoryId, settings](Api &api) {
        return Api::configProfilesProfileIdCategoriesCategoryIdPatch(api, profileId, categoryId, settings);
    });
}

QCoro::Task<RestResponse<LocationNotificationSettingDto>> NotificationServiceApiClient::getLocationNotificationSettings(
    const QString &locationId)
{
    return guardedApiCall(_api, [locationId](Api &api) {
        return Api::configLocationLocationIdProfilesGet(api, locationId);
    });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::updateLocationNotificationSettings(
    const QString &locationId, const QString &notificationProfileId,
    const WireJsonObject &abstractRoleToRealRoleMapping)
{
    // The location id is sent twice, in the path and in the body, both times from the same
    // argument so that they agree: for location w1 the path is /config/location/w1/profiles and
    // the body's locationId is w1 too. The role mapping goes on as the JSON object it is, with its
    // content unchecked.
    const LocationNotificationRoleSettingDto request{.locationId = locationId.toStdString(),
                                                     .notificationProfileId = notificationProfileId.toStdString(),
                                                     .abstractRoleToRealRoleMapping = abstractRoleToRealRoleMapping};
    // Keeps locationId as a QString for the path, beside the std::string copy inside the request.
    return guardedApiCall(_api, [locationId, request](Api &api) {
        return Api::configLocationLocationIdProfilesPut(api, locationId, request);
    });
}

QCoro::Task<RestResponse<QString>> NotificationServiceApiClient::createNotificationProfile(const QString &profileName)
{
    // Passes a name where the other calls on a single profile pass an id. The answer is text,
    // while a rename answers nothing but its outcome.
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
    // Gives the profile a role name without any category or level; assignRole is the call that
    // ties a role to those.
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
    // The level is handed on as given: neither a negative number nor one that the profile already
    // has is caught here.
    return guardedApiCall(_api, [profileId, level](Api &api) {
        return Api::configProfilesProfileIdEscalationLevelPut(api, profileId, level);
    });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::removeEscalationLevelFromProfile(
    const QString &profileId, int level)
{
    // Uses the same path as addEscalationLevelToProfile, so only the HTTP method, DELETE instead
    // of PUT, tells the two requests apart.
    return guardedApiCall(_api, [profileId, level](Api &api) {
        return Api::configProfilesProfileIdEscalationLevelDelete(api, profileId, level);
    });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::resetCategorySettings(const QString &profileId,
                                                                                    const QString &categoryId)
{
    // Nothing of the restored settings comes back, so a caller that shows them has to fetch them
    // with getNotificationCategorySettings.
    return guardedApiCall(_api, [profileId, categoryId](Api &api) {
        return Api::configProfilesProfileIdCategoryCategoryIdResetPatch(api, profileId, categoryId);
    });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::updateNotificationDelayInterval(
    const QString &profileId, const QString &categoryId, int level, int delayInSeconds)
{
    // The level and the delay are both int and stand side by side, so swapped arguments would
    // compile: 2 and 30 mean level 2 with a delay of 30 seconds, 30 and 2 the reverse.
    return guardedApiCall(_api, [profileId, categoryId, level, delayInSeconds](Api &api) {
        return Api::configProfilesProfileIdCategoryCategoryIdLevelLevelPut(api, profileId, categoryId, level,
                                                                           delayInSeconds);
    });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::setDefaultNotificationProfile(const QString &locationId,
                                                                                            const QString &profileId)
{
    // The location comes first here, whereas the methods that work on a profile's own settings
    // begin with profileId. Both are QString, so the compiler does not notice a swap.
    return guardedApiCall(_api, [locationId, profileId](Api &api) {
        return Api::configLocationLocationIdProfilesProfileIdPatch(api, locationId, profileId);
    });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::deleteLocationNotificationProfile(
    const QString &locationId, const QString &profileId)
{
    // Concerns only the pair of location and profile; deleteNotificationProfile is the call that
    // deletes a profile itself.
    return guardedApiCall(_api, [locationId, profileId](Api &api) {
        return Api::configLocationLocationIdProfilesProfileIdDelete(api, locationId, profileId);
    });
}

QCoro::Task<RestResponse<NotificationSystemSettingsResponseDto>>
NotificationServiceApiClient::getNotificationSystemSettings()
{
    // No location or profile id goes along, as the path has no place for one.
    return guardedApiCall(_api, [](Api &api) { return Api::configNotificationsettingsGet(api); });
}

QCoro::Task<RestResponse<void>> NotificationServiceApiClient::updateNotificationSystemSettings(
    const NotificationSystemSettingsUpdateDto &settings)
{
    // The update has a type of its own, so the record answered by getNotificationSystemSettings
    // cannot be passed here directly.
    return guardedApiCall(_api, [settings](Api &api) { return Api::configNotificationsettingsPatch(api, settings); });
}
