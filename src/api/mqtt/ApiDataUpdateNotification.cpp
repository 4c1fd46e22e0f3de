/*
 * Derives a hash, a readable text and a JSON object from a notification, keeping an absent payload
 * distinct from an empty one.
 */
#include "api/mqtt/ApiDataUpdateNotification.h"

std::size_t ApiDataUpdateNotification::hashCode() const
{
    // Without has_value(), an absent and an empty payload would hash alike, although operator==
    // tells them apart.
    return qHashMulti(0, topic, payload.has_value(), payload.value_or(QString()));
}

QString ApiDataUpdateNotification::toString() const
{
    return QStringLiteral("ApiDataUpdateNotification{topic: ") + topic + QStringLiteral(", payload: ")
        + payload.value_or(QStringLiteral("null")) + QLatin1Char('}');
}

nlohmann::ordered_json ApiDataUpdateNotification::toJson() const
{
    nlohmann::ordered_json json(nlohmann::ordered_json::value_t::object);
    json["topic"] = topic.toStdString();
    // The key is written even without a payload, as JSON null. Payload text is not parsed, so
    // {"a":1} becomes a string and not a nested object.
    json["payload"] = payload ? nlohmann::ordered_json(payload->toStdString()) : nlohmann::ordered_json(nullptr);
    return json;
}
