#pragma once

#include "api/wire/NotificationRecords.h"
#include "pipeline/background/ForegroundServiceMessage.h"

// A new notification delivered to the task.
class NewNotificationServiceMessage : public ForegroundServiceMessage
{
public:
    static constexpr int messageType = 0;

    explicit NewNotificationServiceMessage(MyNotificationDto notification)
        : notification(std::move(notification))
    {
    }

    int type() const override { return messageType; }
    // {"type": 0, "notification": the notification's record}
    nlohmann::ordered_json toJson() const override;

    MyNotificationDto notification;
};
