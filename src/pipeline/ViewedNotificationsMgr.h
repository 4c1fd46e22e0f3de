#pragma once

#include "core/NetworkResponse.h"

#include <QCoroTask>
#include <QString>

// Tells the server once that this device has viewed a notification; the
// report is remembered in ViewedItemsStorage, across restarts and users.
class ViewedNotificationsMgr
{
public:
    static ViewedNotificationsMgr &instance();

    // Success with status 0 and body true when already reported; otherwise
    // the server's answer to the viewed status, recorded only on success so
    // that a failure is tried again next time.
    QCoro::Task<NetworkResponse<bool>> ensureMarkedAsViewed(QString id);
};
