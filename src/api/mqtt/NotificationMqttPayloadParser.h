#pragma once

#include "api/mqtt/ApiDataUpdateNotification.h"
#include "api/mqtt/MqttReceivedMessage.h"
#include "api/wire/HealthMonitorRecords.h"
#include "api/wire/NotificationRecords.h"

#include <QString>

#include <optional>
#include <string_view>

class Logger;

// Decodes MQTT payloads: strict UTF-8, then JSON, then the wire record.
// Never throws; every failure is logged and gives none.
class NotificationMqttPayloadParser
{
public:
    NotificationMqttPayloadParser();

    std::optional<MyNotificationDto> parseNotification(const MqttReceivedMessage &message) const;
    // Undecoded beyond UTF-8; an empty payload gives a record without payload.
    std::optional<ApiDataUpdateNotification> parseApiUpdate(const MqttReceivedMessage &message) const;
    std::optional<ServiceStatusUpdateDto> parseServiceUpdate(const MqttReceivedMessage &message) const;
    std::optional<NotificationPipelineStatusDto> parseServiceConnectionState(const MqttReceivedMessage &message) const;

    // Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
    static bool isValidUtf8(std::string_view bytes);
    // The text of valid UTF-8; none otherwise.
    static std::optional<QString> decodeUtf8(const QByteArray &bytes);

private:
    template <class T>
    std::optional<T> parseRecord(const MqttReceivedMessage &message, const QString &failureTemplate) const;
    void _logFailure(const QString &why, const QString &failureTemplate, const MqttReceivedMessage &message) const;

    Logger *_logger;
};
