/*
 * Carries a connection status to the main instance as a JSON map marked with type 4.
 */
#pragma once

#include "pipeline/SystemConnectionStatusData.h"
#include "pipeline/background/ForegroundServiceMessage.h"

// The task's pipeline connection status.
class ConnectionStatusServiceMessage : public ForegroundServiceMessage
{
public:
    // Sent as "type", so it must differ from the numbers of the other messages.
    static constexpr int messageType = 4;

    explicit ConnectionStatusServiceMessage(SystemConnectionStatusData connectionStatus)
        : connectionStatus(std::move(connectionStatus))
    {
    }

    int type() const override { return messageType; }
    // {"type": 4, "connectionStatus": {"disconnectedServices", "updatedServices"}}
    nlohmann::ordered_json toJson() const override;

    SystemConnectionStatusData connectionStatus;
};
