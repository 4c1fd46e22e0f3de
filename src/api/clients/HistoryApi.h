/*
 * Describes the history service's endpoints as typed constants and builds the object they are
 * called on. Each operation is a static constexpr RestOperation that fixes the answer type, the
 * parameter types, the HTTP method and the path; invoking it needs a HistoryApi instance, which
 * create() makes. All the operations are GETs without a body, and apart from the report each takes
 * one id that fills the single placeholder in its path.
 */
#pragma once

#include "api/rest/RestOperation.h"
#include "api/rest/RestServiceApi.h"
#include "api/wire/HistoryRecords.h"
#include "api/wire/UpdateStatusRecords.h"

#include <QString>

#include <chrono>
#include <vector>

// The history service's service object: notification contents, their update
// history, a location's past notifications and the report by category.
class HistoryApi : public RestServiceApi
{
public:
    using RestServiceApi::RestServiceApi;

    static constexpr std::chrono::seconds timeLimit{8};
    static constexpr bool monitorResponses = true;
    // Goes with the authenticator parameter of create(); LoggingApi, which sets this to false, has
    // a create() without one and passes nullptr.
    static constexpr bool hasAuthenticator = true;

    static std::shared_ptr<HistoryApi> create(std::shared_ptr<RestAuthenticator> authenticator, QUrl baseUrl,
                                              QList<std::shared_ptr<RestInterceptor>> interceptors)
    {
        return _make<HistoryApi>(std::move(authenticator), std::move(baseUrl), std::move(interceptors));
    }

    static constexpr RestOperation<NotificationTypeDto, RestNoBody, QString> historyGetTypeNotificationIdGet{
        "GET", "/history/get-type/{notificationId}", {"notificationId"}};
    static constexpr RestOperation<SimpleNotificationDto, RestNoBody, QString> historySimpleTextNotificationIdGet{
        "GET", "/history/simple-text/{notificationId}", {"notificationId"}};
    static constexpr RestOperation<LabReportNotificationDto, RestNoBody, QString> historyLabReportReportIdGet{
        "GET", "/history/lab-report/{reportId}", {"reportId"}};
    static constexpr RestOperation<PatientAlarmNotificationDto, RestNoBody, QString> historyPatientAlarmAlarmIdGet{
        "GET", "/history/patient-alarm/{alarmId}", {"alarmId"}};
    static constexpr RestOperation<UndeliverableNotificationDto, RestNoBody, QString>
        historyUndeliverableNotificationIdGet{"GET", "/history/undeliverable/{notificationId}", {"notificationId"}};
    static constexpr RestOperation<NotificationHistoryDto, RestNoBody, QString> historyUpdatesNotificationIdGet{
        "GET", "/history/updates/{notificationId}", {"notificationId"}};
    // The id here is a location's, not a notification's: the client passes its locationId.
    static constexpr RestOperation<std::vector<BaseNotificationDataDto>, RestNoBody, QString> historyLocationIdGet{
        "GET", "/history/location/{id}", {"id"}};
    static constexpr RestOperation<std::vector<CategoryCountDto>> reportCountByCategoryGet{
        "GET", "/report/count-by-category"};
};
