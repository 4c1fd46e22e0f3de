#pragma once

#include "api/wire/NotificationServiceEnums.h"
#include "core/DataState.h"
#include "core/MyValueNotifier.h"
#include "core/NetworkResponse.h"
#include "repositories/NotificationDataContainer.h"
#include "repositories/RepoBase.h"

#include <QCoroTask>
#include <QString>
#include <memory>

// The content of one notification (its text, lab report, alarm or
// undeliverable notice), loaded once from the history service: content does
// not change, so there is no topic and no reload but the screen's.
class SpecificNotificationContentRepo : public RepoBase
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    // The type counts only for the instance this makes.
    static std::shared_ptr<SpecificNotificationContentRepo> acquire(const QString &notificationId,
                                                                    NotificationType notificationType);
    SpecificNotificationContentRepo(InternalTag, QString notificationId, NotificationType notificationType);

    // No progress is shown by later loads.
    MyValueNotifier<DataState<NotificationDataContainer>> contentState{DataState<NotificationDataContainer>::loading()};

    const QString &notificationId() const { return _notificationId; }
    NotificationType notificationType() const { return _notificationType; }

    QCoro::Task<void> refresh();

protected:
    void disposeRepo() override;

private:
    QCoro::Task<NetworkResponse<void>> _getNotificationData();
    template <typename Request>
    QCoro::Task<NetworkResponse<void>> _load(Request request);

    const QString _notificationId;
    const NotificationType _notificationType;
};
