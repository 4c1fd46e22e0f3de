#pragma once

#include "pipeline/background/ForegroundServiceMessage.h"

#include <QString>
#include <optional>

// The id of the notification whose ringtone plays in the task, or none.
class AlarmingNotificationServiceMessage : public ForegroundServiceMessage
{
public:
    static constexpr int messageType = 3;

    explicit AlarmingNotificationServiceMessage(std::optional<QString> notificationId)
        : notificationId(std::move(notificationId))
    {
    }

    int type() const override { return messageType; }
    // {"type": 3, "notificationId": the id or null}
    nlohmann::ordered_json toJson() const override;

    std::optional<QString> notificationId;
};
