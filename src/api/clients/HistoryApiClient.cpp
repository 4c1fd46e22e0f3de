/*
 * Turns each method of the history client into one call of the matching HistoryApi operation. A
 * method returns the task that guardedApiCall makes from _api and a lambda, which receives the
 * service object and invokes the operation on it. The methods are plain functions, not coroutines,
 * so they return before the request is done, and whatever it needs later is copied into the
 * lambda.
 */
#include "api/clients/HistoryApiClient.h"

using Api = HistoryApi;

QCoro::Task<RestResponse<std::vector<CategoryCountDto>>> HistoryApiClient::getNotificationCategoryCount()
{
    // Operations are static members of the service class, so the object to send through is passed
    // as the first argument.
    return guardedApiCall(_api, [](Api &api) { return Api::reportCountByCategoryGet(api); });
}

QCoro::Task<RestResponse<std::vector<BaseNotificationDataDto>>> HistoryApiClient::getAllNotificationsForLocation(
    const QString &locationId)
{
    // The capture copies the string behind the reference, so the caller may pass a temporary.
    return guardedApiCall(_api, [locationId](Api &api) { return Api::historyLocationIdGet(api, locationId); });
}

QCoro::Task<RestResponse<NotificationTypeDto>> HistoryApiClient::getNotificationType(const QString &notificationId)
{
    return guardedApiCall(_api, [notificationId](Api &api) {
        return Api::historyGetTypeNotificationIdGet(api, notificationId);
    });
}

QCoro::Task<RestResponse<SimpleNotificationDto>> HistoryApiClient::getSimpleTextNotification(
    const QString &notificationId)
{
    return guardedApiCall(_api, [notificationId](Api &api) {
        return Api::historySimpleTextNotificationIdGet(api, notificationId);
    });
}

QCoro::Task<RestResponse<LabReportNotificationDto>> HistoryApiClient::getLabReport(const QString &reportId)
{
    return guardedApiCall(_api, [reportId](Api &api) { return Api::historyLabReportReportIdGet(api, reportId); });
}

QCoro::Task<RestResponse<PatientAlarmNotificationDto>> HistoryApiClient::getPatientAlarm(const QString &alarmId)
{
    return guardedApiCall(_api, [alarmId](Api &api) { return Api::historyPatientAlarmAlarmIdGet(api, alarmId); });
}

QCoro::Task<RestResponse<UndeliverableNotificationDto>> HistoryApiClient::getUndeliveredNotification(
    const QString &notificationId)
{
    return guardedApiCall(_api, [notificationId](Api &api) {
        return Api::historyUndeliverableNotificationIdGet(api, notificationId);
    });
}

QCoro::Task<RestResponse<NotificationHistoryDto>> HistoryApiClient::getNotificationUpdateHistory(
    const QString &notificationId)
{
    return guardedApiCall(_api, [notificationId](Api &api) {
        return Api::historyUpdatesNotificationIdGet(api, notificationId);
    });
}
