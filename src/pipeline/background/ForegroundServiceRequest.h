#pragma once

#include "core/Outcome.h"
#include "pipeline/background/ForegroundServiceRequestType.h"

#include <QStringList>
#include <nlohmann/json.hpp>

// A request from the main instance to the background task: a map whose
// "type" holds the request type's index.
class ForegroundServiceRequest
{
public:
    virtual ~ForegroundServiceRequest() = default;

    virtual ForegroundServiceRequestType type() const = 0;
    virtual nlohmann::ordered_json toJson() const = 0;

    // The request type of a request map: its "type" as an integer index.
    static Outcome<ForegroundServiceRequestType> readType(const nlohmann::ordered_json &json);

protected:
    // "topics": any list, each entry a text.
    static Outcome<QStringList> readTopics(const nlohmann::ordered_json &json);
    static nlohmann::ordered_json topicsJson(ForegroundServiceRequestType type, const QStringList &topics);
};
