#pragma once

#include "api/mqtt/PublicAnnouncementTopicData.h"
#include "pipeline/background/ForegroundServiceMessage.h"

// A public announcement delivered to the task.
class PublicAnnouncementServiceMessage : public ForegroundServiceMessage
{
public:
    static constexpr int messageType = 1;

    explicit PublicAnnouncementServiceMessage(PublicAnnouncementTopicData announcement)
        : announcement(std::move(announcement))
    {
    }

    int type() const override { return messageType; }
    // {"type": 1, "announcement": {"locationId", "locationType" (integer), "notification"}}
    nlohmann::ordered_json toJson() const override;

    PublicAnnouncementTopicData announcement;
};
