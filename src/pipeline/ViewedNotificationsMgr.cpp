/*
 * Reports a notification as viewed to the server unless ViewedItemsStorage already holds its id.
 * The local entry is written only after the server accepted the report, so a failed report leaves
 * no trace and is sent again on the next call.
 */
#include "pipeline/ViewedNotificationsMgr.h"

#include "api/ApiMgr.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "pipeline/ViewedItemsStorage.h"

#include <QDateTime>

namespace {

// A failed write ends in the log and not with the caller, since the server already has the report;
// the next call then sends it again.
QCoro::Task<void> record(QString id)
{
    const QDateTime now = QDateTime::currentDateTime();
    const auto stored = co_await ViewedItemsStorage::instance().setViewed(id, now);
    if (!stored.ok())
        Logger::instance().log(QStringLiteral("ViewedNotificationsMgr >> Failed to store viewed notification {id}: {error}"),
                               {id, stored.error().value_or(QString())}, AppLogLevel::error);
}

} // namespace

ViewedNotificationsMgr &ViewedNotificationsMgr::instance()
{
    return ServiceLocator::processWide<ViewedNotificationsMgr>([] { return std::make_shared<ViewedNotificationsMgr>(); });
}

QCoro::Task<NetworkResponse<bool>> ViewedNotificationsMgr::ensureMarkedAsViewed(QString id)
{
    if (co_await ViewedItemsStorage::instance().isViewed(id))
        co_return NetworkResponse<bool>(true, 0, std::nullopt, true);
    const auto answer =
        co_await ApiMgr::instance().notificationServiceApiClient.updateNotificationStatus(id, NotificationStatus::viewed);
    const auto sent = NetworkResponse<void>::from(answer);
    // Started without being awaited, so the caller's answer does not wait for the local write.
    if (sent.success)
        record(id);
    co_return NetworkResponse<bool>(sent.success, sent.statusCode, sent.error);
}
