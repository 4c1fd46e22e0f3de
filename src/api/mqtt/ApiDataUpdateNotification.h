#pragma once

#include <QHashFunctions>
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

// One message on a topic whose first segment is "api": the full topic and
// the payload as text (none for an empty payload). Subscribers pick theirs
// with MqttTopicHelper::matchedTopic and decode the payload themselves.
struct ApiDataUpdateNotification
{
    QString topic;
    std::optional<QString> payload;

    bool operator==(const ApiDataUpdateNotification &) const = default;
    std::size_t hashCode() const;

    // "ApiDataUpdateNotification{topic: <topic>, payload: <payload or null>}"
    QString toString() const;
    // {"topic", "payload"}
    nlohmann::ordered_json toJson() const;
};

inline size_t qHash(const ApiDataUpdateNotification &value, size_t seed = 0)
{
    return qHashMulti(seed, value.hashCode());
}

template <>
struct std::hash<ApiDataUpdateNotification>
{
    std::size_t operator()(const ApiDataUpdateNotification &value) const { return value.hashCode(); }
};
