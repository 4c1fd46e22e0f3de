/*
 * Declares the awaitable calls through which the program reads and changes notifications,
 * subscriptions, categories, profiles, location settings and system settings. A call hands back a
 * QCoro task; awaiting it gives a RestResponse with an answer of the declared type, or just the
 * outcome where that type is void. The class adds no fields of its own, so its state sits in the
 * ApiClientBase it derives from. Ids, names and roles are plain QString and levels plain int, so
 * the compiler accepts swapped arguments and callers must keep to the declared order.
 */
#pragma once

#include "api/clients/NotificationServiceApi.h"
#include "api/rest/ApiClientBase.h"
#include "api/rest/RestResponse.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <vector>

using NotificationServiceApiClientFactory = ApiClientFactory<NotificationServiceApi>;

// The program's entry to the notification service. Every method sends one
// operation through the guard and never fails: before set-up it answers 503,
// a time-out (5 s) 408, a transport failure 499.
class NotificationServiceApiClient : public ApiClientBase<NotificationServiceApi>
{
public:
    // Notifications and subscriptions
    QCoro::Task<RestResponse<std::vector<MyNotificationDto>>> syncAlerts();
    // Wraps the notifications in one response record, whereas syncAlerts answers a bare vector of
    // MyNotificationDto, so the two results are not interchangeable.
    QCoro::Task<RestResponse<UserNotificationsResponseDto>> getUserNotifications();
    QCoro::Task<RestResponse<NotificationListItemDto>> getNotificationListItem(const QString &notificationId);
    // Takes a notification id as getNotificationListItem does, but answers a different record
    // type.
    QCoro::Task<RestResponse<NotificationDetailsDto>> getNotificationDetails(const QString &notificationId);
    // Several locations go into one call and come back in one record.
    QCoro::Task<RestResponse<NotificationsForLocationsResponseDto>> getNotificationsForLocations(
        const QStringList &locationIds);
    // Only the outcome comes back, not the changed notification; a caller that needs its new state
    // has to read it again.
    QCoro::Task<RestResponse<void>> updateNotificationStatus(const QString &notificationId,
                                                             NotificationStatus newStatus);
    QCoro::Task<RestResponse<std::vector<PublicAnnouncementItemDto>>> getPublicAnnouncements(
        const QString &locationId);
    QCoro::Task<RestResponse<std::vector<LocationRoleSubscriptionDataDto>>> getMySubscriptions();
    // Takes the record type that getMySubscriptions answers, so a list read earlier can be passed
    // back without conversion.
    QCoro::Task<RestResponse<void>> addSubscriptions(const std::vector<LocationRoleSubscriptionDataDto> &subscriptions);
    QCoro::Task<RestResponse<void>> addSubscription(const LocationRoleSubscriptionDataDto &subscription);
    // The subscription is named by its whole record, as there is no separate id to pass.
    QCoro::Task<RestResponse<void>> removeSubscription(const LocationRoleSubscriptionDataDto &subscription);
    // Has no argument to limit it to one location or role; removeSubscription is the call for a
    // single entry.
    QCoro::Task<RestResponse<void>> clearAllSubscriptions();

    // Categories
    // The root of the category tree.
    QCoro::Task<RestResponse<CategoryStructImmutableTreeNode>> getAllNotificationCategories();
    QCoro::Task<RestResponse<std::vector<CustomNotificationCategoryDto>>> getCustomNotificationCategories();
    // The version is text, so compare it for equality only: ordered as strings, "10" would come
    // before "9".
    QCoro::Task<RestResponse<QString>> getCustomCategoriesVersion();
    // Answers no id, so the new category has to be read back through
    // getCustomNotificationCategories.
    QCoro::Task<RestResponse<void>> createCustomNotificationCategory(const CustomNotificationCategoryDto &category);
    QCoro::Task<RestResponse<void>> updateCustomNotificationCategory(const QString &categoryId,
                                                                     const CustomNotificationCategoryDto &category);
    QCoro::Task<RestResponse<void>> deleteCustomNotificationCategory(const QString &categoryId);

    // Notification profiles
    QCoro::Task<RestResponse<std::vector<NotificationProfileDescriptionDto>>> getNotificationProfiles();
    // Answers the same description type as getNotificationProfiles, so one piece of code can
    // handle the full and the narrowed list.
    QCoro::Task<RestResponse<std::vector<NotificationProfileDescriptionDto>>> getNotificationProfilesByIds(
        const QStringList &profileIds);
    QCoro::Task<RestResponse<NotificationProfileSettingsDto>> getNotificationProfileDetails(const QString &profileId);
    QCoro::Task<RestResponse<QString>> createNotificationProfile(const QString &profileName);
    // The id comes first and the new name second; both are QString.
    QCoro::Task<RestResponse<void>> updateNotificationProfileName(const QString &profileId, const QString &name);
    QCoro::Task<RestResponse<void>> deleteNotificationProfile(const QString &profileId);
    // The export data: save rawBytes() of the answer, unchanged.
    QCoro::Task<RestResponse<QString>> exportNotificationProfiles(const QStringList &profileIds);
    // overwrite has no default value, so the caller has to decide about it at each import.
    QCoro::Task<RestResponse<void>> importNotificationProfiles(const QString &data, bool overwrite);
    QCoro::Task<RestResponse<void>> addRoleToProfile(const QString &profileId, const QString &roleName);
    QCoro::Task<RestResponse<void>> removeRoleFromProfile(const QString &profileId, const QString &roleName);
    // A role is placed by three coordinates, from wide to narrow: profile, category, escalation
    // level. addRoleToProfile takes the profile alone.
    QCoro::Task<RestResponse<void>> assignRole(const QString &profileId, const QString &categoryId,
                                               int escalationLevel, const QString &role);
    QCoro::Task<RestResponse<void>> unassignRole(const QString &profileId, const QString &categoryId,
                                                 int escalationLevel, const QString &role);
    // Levels belong to the profile here, with no category named, unlike in assignRole and
    // updateNotificationDelayInterval.
    QCoro::Task<RestResponse<void>> addEscalationLevelToProfile(const QString &profileId, int level);
    QCoro::Task<RestResponse<void>> removeEscalationLevelFromProfile(const QString &profileId, int level);
    QCoro::Task<RestResponse<NotificationCategorySettingsResponseDto>> getNotificationCategorySettings(
        const QString &profileId, const QString &categoryId);
    // The update record is a different type from the one getNotificationCategorySettings answers,
    // so settings read earlier must be converted before they are sent.
    QCoro::Task<RestResponse<void>> updateNotificationCategorySettings(
        const QString &profileId, const QString &categoryId, const NotificationCategorySettingsUpdateDto &settings);
    QCoro::Task<RestResponse<void>> resetCategorySettings(const QString &profileId, const QString &categoryId);
    // The delay is in whole seconds, so two minutes are passed as 120. level and delayInSeconds
    // are both int and stand side by side: (2, 120) means level 2 after 120 s, not the reverse.
    QCoro::Task<RestResponse<void>> updateNotificationDelayInterval(const QString &profileId,
                                                                    const QString &categoryId, int level,
                                                                    int delayInSeconds);

    // Location settings
    QCoro::Task<RestResponse<LocationNotificationSettingDto>> getLocationNotificationSettings(
        const QString &locationId);
    // The mapping is keyed by abstract role name, each value an array of location role ids.
    QCoro::Task<RestResponse<void>> updateLocationNotificationSettings(const QString &locationId,
                                                                       const QString &notificationProfileId,
                                                                       const WireJsonObject &abstractRoleToRealRoleMapping);
    // The location comes first and the profile second, unlike the category methods above, which
    // begin with the profile.
    QCoro::Task<RestResponse<void>> setDefaultNotificationProfile(const QString &locationId,
                                                                  const QString &profileId);
    QCoro::Task<RestResponse<void>> deleteLocationNotificationProfile(const QString &locationId,
                                                                      const QString &profileId);

    // System settings
    QCoro::Task<RestResponse<NotificationSystemSettingsResponseDto>> getNotificationSystemSettings();
    // As with the category settings, the type sent differs from the type read, so the answer of
    // getNotificationSystemSettings cannot be passed in directly.
    QCoro::Task<RestResponse<void>> updateNotificationSystemSettings(const NotificationSystemSettingsUpdateDto &settings);
};
