/*
 * Builds a subscribe request from "topics" alone; "type" is not checked here, so the caller must
 * have chosen by it.
 */
#include "pipeline/background/SubscribeForegroundRequest.h"

Outcome<SubscribeForegroundRequest> SubscribeForegroundRequest::fromJson(const nlohmann::ordered_json &json)
{
    auto topics = readTopics(json);
    if (!topics.ok())
        return Outcome<SubscribeForegroundRequest>::failure(*topics.error());
    return Outcome<SubscribeForegroundRequest>::success(SubscribeForegroundRequest(topics.value()));
}
