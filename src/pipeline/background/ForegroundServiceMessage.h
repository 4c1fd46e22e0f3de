#pragma once

#include <nlohmann/json.hpp>

// A message from the background task to the main instance, sent as the map
// of its toJson: "type" and one key with the message's content.
class ForegroundServiceMessage
{
public:
    virtual ~ForegroundServiceMessage() = default;

    virtual int type() const = 0;
    virtual nlohmann::ordered_json toJson() const = 0;
};
