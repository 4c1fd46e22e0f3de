/*
 * Sets out the notification service's endpoints as typed constants that are called like functions
 * on a service object built by create(). A RestOperation's template arguments give the answer type
 * first, then the request body, then the parameters, whereas a call passes the service object, the
 * parameters and the body last. RestNoBody fills the body's place where parameter types have to
 * follow it. The names in braces after a path pair up with the parameter types in order.
 */
#pragma once

#include "api/rest/RestOperation.h"
#include "api/rest/RestServiceApi.h"
#include "api/wire/AnnouncementRecords.h"
#include "api/wire/CategoryRecords.h"
#include "api/wire/NotificationRecords.h"
#include "api/wire/NotificationServiceEnums.h"
#include "api/wire/ProfileRecords.h"
#include "api/wire/SubscriptionRecords.h"
#include "api/wire/SystemSettingsRecords.h"

#include <QString>

#include <chrono>
#include <vector>

// The notification service's service object: one operation per endpoint the
// program uses. Path parameters are one percent-encoded segment each.
class NotificationServiceApi : public RestServiceApi
{
public:
    using RestServiceApi::RestServiceApi;

    static constexpr std::chrono::seconds timeLimit{5};
    static constexpr bool monitorResponses = true;
    // create() takes the authenticator that this flag announces, so the two have to change
    // together; LoggingApi has neither.
    static constexpr bool hasAuthenticator = true;

    // Takes its arguments by value and moves them on to _make, so a caller that passes its own
    // variables keeps them unchanged.
    static std::shared_ptr<NotificationServiceApi> create(std::shared_ptr<RestAuthenticator> authenticator,
                                                          QUrl baseUrl,
                                                          QList<std::shared_ptr<RestInterceptor>> interceptors)
    {
        return _make<NotificationServiceApi>(std::move(authenticator), std::move(baseUrl), std::move(interceptors));
    }

    // Notifications
    static constexpr RestOperation<std::vector<MyNotificationDto>> notificationsSyncGet{"GET", "/notifications/sync"};
    // Unlike the sync operation, which answers a bare list, this one answers a response record.
    static constexpr RestOperation<UserNotificationsResponseDto> notificationsMyGet{"GET", "/notifications/my"};
    // A POST that reads: the location ids travel in the body, so one request can cover several
    // locations.
    static constexpr RestOperation<NotificationsForLocationsResponseDto, NotificationsForLocationsRequestDto>
        notificationsBylocationPost{"POST", "/notifications/bylocation"};
    static constexpr RestOperation<NotificationListItemDto, RestNoBody, QString> notificationsNotificationIdGet{
        "GET", "/notifications/{notificationId}", {"notificationId"}};
    // Takes the same id as the operation above but answers the details record instead of the list
    // item.
    static constexpr RestOperation<NotificationDetailsDto, RestNoBody, QString> notificationsNotificationIdDetailsGet{
        "GET", "/notifications/{notificationId}/details", {"notificationId"}};
    // Two parameters but one placeholder: notificationId fills the path, while newStatus is only
    // named in the list. With an id of 42 the path is /notifications/42/updates whatever the
    // status is.
    static constexpr RestOperation<void, RestNoBody, QString, NotificationStatus> notificationsNotificationIdUpdatesPost{
        "POST", "/notifications/{notificationId}/updates", {"notificationId", "newStatus"}};

    static constexpr RestOperation<std::vector<PublicAnnouncementItemDto>, RestNoBody, QString>
        publicAnnouncementsLocationIdGet{"GET", "/public/announcements/{locationId}", {"locationId"}};

    // Subscriptions
    static constexpr RestOperation<std::vector<LocationRoleSubscriptionDataDto>> subscriptionsGet{"GET",
                                                                                                  "/subscriptions"};
    // Add and remove share one request type, which holds a list, so a single subscription is sent
    // as a list of one.
    static constexpr RestOperation<void, SubscriptionRequestDto> subscriptionsAddPatch{"PATCH", "/subscriptions/add"};
    static constexpr RestOperation<void, SubscriptionRequestDto> subscriptionsRemovePatch{"PATCH",
                                                                                          "/subscriptions/remove"};
    // Has neither body nor parameter, so it cannot be narrowed to some of the subscriptions;
    // subscriptionsRemovePatch is for that.
    static constexpr RestOperation<void> subscriptionsClearPatch{"PATCH", "/subscriptions/clear"};

    // Categories
    static constexpr RestOperation<CategoryStructImmutableTreeNode> categoriesGet{"GET", "/categories"};
    static constexpr RestOperation<std::vector<CustomNotificationCategoryDto>> categoriesCustomGet{
        "GET", "/categories/custom"};
    // The version is passed on as text; no number is read from it here.
    static constexpr RestOperation<QString> categoriesVersionGet{"GET", "/categories/version"};
    static constexpr RestOperation<void, CustomNotificationCategoryDto> categoriesCreatePost{"POST",
                                                                                            "/categories/create"};
    // Carries both an id and a body. The body type stands before QString in the template, but a
    // call gives the id first: categoriesCategoryIdPatch(api, categoryId, category).
    static constexpr RestOperation<void, CustomNotificationCategoryDto, QString> categoriesCategoryIdPatch{
        "PATCH", "/categories/{categoryId}", {"categoryId"}};
    static constexpr RestOperation<void, RestNoBody, QString> categoriesCategoryIdDelete{
        "DELETE", "/categories/{categoryId}", {"categoryId"}};

    // Notification profiles
    static constexpr RestOperation<std::vector<NotificationProfileDescriptionDto>> configProfilesGet{
        "GET", "/config/profiles"};
    // The ids of the wanted profiles go in the body, hence a POST; the answer has the same element
    // type as the full list above.
    static constexpr RestOperation<std::vector<NotificationProfileDescriptionDto>, SpecificNotificationProfilesNameRequest>
        configProfilesSpecificPost{"POST", "/config/profiles/specific"};
    // The export data is the answer text; its raw bytes are what gets saved.
    static constexpr RestOperation<QString, ExportNotificationProfilesRequestDto> configProfilesExportPost{
        "POST", "/config/profiles/export"};
    static constexpr RestOperation<void, ImportNotificationProfilesRequestDto> configProfilesImportPut{
        "PUT", "/config/profiles/import"};
    // PUT with a name creates a profile; POST with an id renames one.
    static constexpr RestOperation<QString, RestNoBody, QString> configProfilesProfileNamePut{
        "PUT", "/config/profiles/{profileName}", {"profileName"}};
    // GET, POST and DELETE on this path take an id in the segment where the PUT above takes the
    // new profile's name.
    static constexpr RestOperation<NotificationProfileSettingsDto, RestNoBody, QString> configProfilesProfileIdGet{
        "GET", "/config/profiles/{profileId}", {"profileId"}};
    static constexpr RestOperation<void, NotificationProfileUpdateRequestDto, QString> configProfilesProfileIdPost{
        "POST", "/config/profiles/{profileId}", {"profileId"}};
    static constexpr RestOperation<void, RestNoBody, QString> configProfilesProfileIdDelete{
        "DELETE", "/config/profiles/{profileId}", {"profileId"}};
    // Encoding matters for role names: a slash inside one becomes %2F and so stays within its
    // segment.
    static constexpr RestOperation<void, RestNoBody, QString, QString> configProfilesProfileIdRolesRoleNamePut{
        "PUT", "/config/profiles/{profileId}/roles/{roleName}", {"profileId", "roleName"}};
    static constexpr RestOperation<void, RestNoBody, QString, QString> configProfilesProfileIdRolesRoleNameDelete{
        "DELETE", "/config/profiles/{profileId}/roles/{roleName}", {"profileId", "roleName"}};
    // Only the profile is in the path; the role, its category and its escalation level are in the
    // body.
    static constexpr RestOperation<void, RoleAssignRequestDto, QString> configProfilesProfileIdAssignPatch{
        "PATCH", "/config/profiles/{profileId}/assign", {"profileId"}};
    static constexpr RestOperation<void, RoleAssignRequestDto, QString> configProfilesProfileIdUnassignPatch{
        "PATCH", "/config/profiles/{profileId}/unassign", {"profileId"}};
    // The level is part of the path: profile p1 and level 2 give /config/profiles/p1/escalation/2.
    static constexpr RestOperation<void, RestNoBody, QString, int> configProfilesProfileIdEscalationLevelPut{
        "PUT", "/config/profiles/{profileId}/escalation/{level}", {"profileId", "level"}};
    static constexpr RestOperation<void, RestNoBody, QString, int> configProfilesProfileIdEscalationLevelDelete{
        "DELETE", "/config/profiles/{profileId}/escalation/{level}", {"profileId", "level"}};
    // The settings of one category live under "categories", its reset and level delays under "category".
    static constexpr RestOperation<NotificationCategorySettingsResponseDto, RestNoBody, QString, QString>
        configProfilesProfileIdCategoriesCategoryIdGet{
            "GET", "/config/profiles/{profileId}/categories/{categoryId}", {"profileId", "categoryId"}};
    // The body type differs from what the GET above answers, so settings that were read cannot be
    // sent back as they are.
    static constexpr RestOperation<void, NotificationCategorySettingsUpdateDto, QString, QString>
        configProfilesProfileIdCategoriesCategoryIdPatch{
            "PATCH", "/config/profiles/{profileId}/categories/{categoryId}", {"profileId", "categoryId"}};
    static constexpr RestOperation<void, RestNoBody, QString, QString> configProfilesProfileIdCategoryCategoryIdResetPatch{
        "PATCH", "/config/profiles/{profileId}/category/{categoryId}/reset", {"profileId", "categoryId"}};
    // Four parameters for three placeholders: delayInSeconds is named in the list but is not part
    // of the path. Profile p1, category c1, level 2 and a delay of 30 give the path
    // /config/profiles/p1/category/c1/level/2.
    static constexpr RestOperation<void, RestNoBody, QString, QString, int, int>
        configProfilesProfileIdCategoryCategoryIdLevelLevelPut{
            "PUT",
            "/config/profiles/{profileId}/category/{categoryId}/level/{level}",
            {"profileId", "categoryId", "level", "delayInSeconds"}};

    // Location settings
    static constexpr RestOperation<LocationNotificationSettingDto, RestNoBody, QString>
        configLocationLocationIdProfilesGet{"GET", "/config/location/{locationId}/profiles", {"locationId"}};
    // Shares its path with the GET above, but sends a role setting record rather than the type
    // that the GET answers.
    static constexpr RestOperation<void, LocationNotificationRoleSettingDto, QString>
        configLocationLocationIdProfilesPut{"PUT", "/config/location/{locationId}/profiles", {"locationId"}};
    // Needs no body, as the two ids in the path say everything. The client uses this PATCH to make
    // the profile the location's default and the DELETE below to take it off the location.
    static constexpr RestOperation<void, RestNoBody, QString, QString> configLocationLocationIdProfilesProfileIdPatch{
        "PATCH", "/config/location/{locationId}/profiles/{profileId}", {"locationId", "profileId"}};
    static constexpr RestOperation<void, RestNoBody, QString, QString> configLocationLocationIdProfilesProfileIdDelete{
        "DELETE", "/config/location/{locationId}/profiles/{profileId}", {"locationId", "profileId"}};

    // System settings ("notificationsettings" is one segment)
    static constexpr RestOperation<NotificationSystemSettingsResponseDto> configNotificationsettingsGet{
        "GET", "/config/notificationsettings"};
    static constexpr RestOperation<void, NotificationSystemSettingsUpdateDto> configNotificationsettingsPatch{
        "PATCH", "/config/notificationsettings"};
};

// The derived names are the operations' names.
static_assert(NotificationServiceApi::configProfilesProfileIdCategoryCategoryIdLevelLevelPut.name()
              == "configProfilesProfileIdCategoryCategoryIdLevelLevelPut");
// Made up of the path's segments and the method: notifications, NotificationId, Updates, Post.
// newStatus does not appear, since it is not in the path. Changing the path without renaming the
// member stops the build here.
static_assert(NotificationServiceApi::notificationsNotificationIdUpdatesPost.name()
              == "notificationsNotificationIdUpdatesPost");
