#pragma once

#include "pipeline/background/ForegroundServiceRequest.h"

// Unsubscribe these topics. {"type": 1, "topics": [...]}
class UnsubscribeForegroundServiceRequest : public ForegroundServiceRequest
{
public:
    UnsubscribeForegroundServiceRequest() = default;
    explicit UnsubscribeForegroundServiceRequest(QStringList topics) : topics(std::move(topics)) {}

    // Fails on a missing "topics", one that is no list, or an entry that is
    // no text.
    static Outcome<UnsubscribeForegroundServiceRequest> fromJson(const nlohmann::ordered_json &json);

    ForegroundServiceRequestType type() const override { return ForegroundServiceRequestType::unsubscribeFromTopics; }
    nlohmann::ordered_json toJson() const override { return topicsJson(type(), topics); }

    QStringList topics;
};
