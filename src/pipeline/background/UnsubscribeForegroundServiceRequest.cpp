/*
 * Builds an unsubscribe request from "topics" alone; a map with another "type" would pass, so the
 * caller must have read that first.
 */
#include "pipeline/background/UnsubscribeForegroundServiceRequest.h"

Outcome<UnsubscribeForegroundServiceRequest> UnsubscribeForegroundServiceRequest::fromJson(const nlohmann::ordered_json &json)
{
    auto topics = readTopics(json);
    if (!topics.ok())
        return Outcome<UnsubscribeForegroundServiceRequest>::failure(*topics.error());
    return Outcome<UnsubscribeForegroundServiceRequest>::success(UnsubscribeForegroundServiceRequest(topics.value()));
}
