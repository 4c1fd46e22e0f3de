/*
 * Declares the awaitable read calls for notification history, each giving a RestResponse around
 * the typed answer of one HistoryApi operation. The service object comes from ApiClientBase; the
 * methods only choose the operation and hand over its id.
 */
#pragma once

#include "api/clients/HistoryApi.h"
#include "api/rest/ApiClientBase.h"

#include <QCoroTask>
#include <QString>

#include <vector>

using HistoryApiClientFactory = ApiClientFactory<HistoryApi>;

// The history client: what a notification said, how it went, and what a
// location saw. 8 s time limit.
class HistoryApiClient : public ApiClientBase<HistoryApi>
{
public:
    QCoro::Task<RestResponse<std::vector<CategoryCountDto>>> getNotificationCategoryCount();
    // The id need not outlive the call: the implementation copies it into the pending request
    // before returning the task.
    QCoro::Task<RestResponse<std::vector<BaseNotificationDataDto>>> getAllNotificationsForLocation(
        const QString &locationId);
    QCoro::Task<RestResponse<NotificationTypeDto>> getNotificationType(const QString &notificationId);
    QCoro::Task<RestResponse<SimpleNotificationDto>> getSimpleTextNotification(const QString &notificationId);
    QCoro::Task<RestResponse<LabReportNotificationDto>> getLabReport(const QString &reportId);
    QCoro::Task<RestResponse<PatientAlarmNotificationDto>> getPatientAlarm(const QString &alarmId);
    QCoro::Task<RestResponse<UndeliverableNotificationDto>> getUndeliveredNotification(const QString &notificationId);
    QCoro::Task<RestResponse<NotificationHistoryDto>> getNotificationUpdateHistory(const QString &notificationId);
};
