#pragma once

#include "api/wire/HistoryEnums.h"
#include "api/wire/NotificationRecords.h"
#include "api/wire/UpdateStatusRecords.h"
#include "core/DataState.h"
#include "core/MyValueNotifier.h"
#include "core/NetworkResponse.h"
#include "repositories/RepoBase.h"

#include <QCoroTask>
#include <QString>
#include <QTimer>
#include <memory>

class SpecificNotificationUpdateStreamRepo;

// What the user may do with one notification at one location level: its
// details from the notification service, reloaded when its state changes
// and after a reconnect. An id without a level names the notification at
// every level, for which there are no actions: its state is then the error
// "View status for specific location" with status -1, and nothing is asked.
class SpecificNotificationActionOptionsRepo : public RepoBase
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    static constexpr int allLevelsStatusCode = -1;
    static constexpr int firstRetryDelayMs = 2000;
    static constexpr int lastRetryDelayMs = 30000;

    static std::shared_ptr<SpecificNotificationActionOptionsRepo> acquire(const QString &notificationId);
    SpecificNotificationActionOptionsRepo(InternalTag, QString notificationId);
    ~SpecificNotificationActionOptionsRepo() override;

    // A reload shows progress with the previous details still in it.
    MyValueNotifier<DataState<NotificationDetailsDto>> detailsState{DataState<NotificationDetailsDto>::loading()};

    const QString &notificationId() const { return _notificationId; }

    // Loads the details again.
    QCoro::Task<NetworkResponse<void>> refresh();

    // Whether an update of this status can change what the user may do.
    static bool changesActions(HistoryNotificationStatus status);

protected:
    void disposeRepo() override;

private:
    QCoro::Task<NetworkResponse<void>> _getNotificationDetails();
    void _onNotificationUpdate(const MyNotificationUpdateDto &update);

    const QString _notificationId;
    const NotificationLocationLevel _locationLevel;
    std::shared_ptr<SpecificNotificationUpdateStreamRepo> _updateStream;
    // A failed load is asked again by itself, later each time: without the
    // details the page offers no action on an alert.
    QTimer _retry;
    int _retryDelayMs = 0;
};
