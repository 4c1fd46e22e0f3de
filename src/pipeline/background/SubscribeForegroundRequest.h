#pragma once

#include "pipeline/background/ForegroundServiceRequest.h"

// Subscribe these topics. {"type": 0, "topics": [...]}
class SubscribeForegroundRequest : public ForegroundServiceRequest
{
public:
    SubscribeForegroundRequest() = default;
    explicit SubscribeForegroundRequest(QStringList topics) : topics(std::move(topics)) {}

    // Fails on a missing "topics", one that is no list, or an entry that is
    // no text.
    static Outcome<SubscribeForegroundRequest> fromJson(const nlohmann::ordered_json &json);

    ForegroundServiceRequestType type() const override { return ForegroundServiceRequestType::subscribeToTopics; }
    nlohmann::ordered_json toJson() const override { return topicsJson(type(), topics); }

    QStringList topics;
};
