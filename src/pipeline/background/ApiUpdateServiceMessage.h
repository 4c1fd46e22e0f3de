#pragma once

#include "api/mqtt/ApiDataUpdateNotification.h"
#include "pipeline/background/ForegroundServiceMessage.h"

// A message on an update topic that the task follows.
class ApiUpdateServiceMessage : public ForegroundServiceMessage
{
public:
    static constexpr int messageType = 5;

    explicit ApiUpdateServiceMessage(ApiDataUpdateNotification apiUpdate)
        : apiUpdate(std::move(apiUpdate))
    {
    }

    int type() const override { return messageType; }
    // {"type": 5, "apiUpdate": {"topic", "payload" (text or null)}}
    nlohmann::ordered_json toJson() const override;

    ApiDataUpdateNotification apiUpdate;
};
