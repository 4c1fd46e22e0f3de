/*
 * Turns the bytes of one MQTT message into a wire record, or into none plus a log entry.
 * parseRecord checks the UTF-8 before the JSON parser sees the bytes and sends both kinds of
 * failure through _logFailure, so the log text has one form. The api-update path stops after the
 * UTF-8 check and passes the text on without parsing it. What an empty payload means is decided
 * per message kind, before any decoding. The logger pointer is the sole state, so calls may come
 * in any order.
 */
#include "api/mqtt/NotificationMqttPayloadParser.h"

#include "core/Logger.h"

#include <cstring>

namespace {

std::string_view bytesOf(const QByteArray &payload)
{
    return {payload.constData(), size_t(payload.size())};
}

} // namespace

NotificationMqttPayloadParser::NotificationMqttPayloadParser()
    : _logger(&Logger::instance())
{
}

// The lead byte fixes the length and narrows the range of the second byte; later bytes are plain
// 0x80 to 0xBF. E2 82 AC passes: length 3, and both 82 and AC are in range. ED A0 80 fails,
// because ED lowers high to 9F and A0 is above it. Empty input is valid.
bool NotificationMqttPayloadParser::isValidUtf8(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        // ASCII runs, eight bytes at a time.
        while (end - p >= 8) {
            // Copied with memcpy because p need not be aligned to eight bytes. Byte order does not
            // matter: the mask tests the top bit of each byte alike.
            std::uint64_t chunk;
            std::memcpy(&chunk, p, 8);
            if (chunk & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        // Reached for the ASCII bytes of a chunk that also holds a non-ASCII one, and for a tail
        // of fewer than eight bytes.
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // C0 and C1 could begin nothing but overlong ASCII, so they fall to the last branch, as do
        // stray continuation bytes and F5 upwards.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0; // overlong
            else if (c == 0xED)
                high = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90; // overlong
            else if (c == 0xF4)
                high = 0x8F; // past U+10FFFF
        } else {
            return false;
        }
        // A sequence cut off by the end of the input must be refused before p[1] is read.
        if (end - p < length)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += length;
    }
    return true;
}

std::optional<QString> NotificationMqttPayloadParser::decodeUtf8(const QByteArray &bytes)
{
    // The check has to come first: QString::fromUtf8 puts replacement characters in place of bad
    // bytes instead of failing.
    if (!isValidUtf8(bytesOf(bytes)))
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

void NotificationMqttPayloadParser::_logFailure(const QString &why, const QString &failureTemplate,
                                                const MqttReceivedMessage &message) const
{
    // Payloads carry patients' names and values and logs are uploaded: the
    // topic, the size and where it failed, never the text.
    _logger->logError(why, failureTemplate + QStringLiteral(". Topic: {topic}, size: {size} bytes"),
                      {message.topic, QString::number(message.payload.size())});
}

template <class T>
std::optional<T> NotificationMqttPayloadParser::parseRecord(const MqttReceivedMessage &message,
                                                            const QString &failureTemplate) const
{
    // A view into the payload, not a copy; message must stay alive until fromJsonText is done.
    const std::string_view bytes = bytesOf(message.payload);
    if (!isValidUtf8(bytes)) {
        _logFailure(QStringLiteral("payload is not valid UTF-8"), failureTemplate, message);
        return std::nullopt;
    }
    auto record = T::fromJsonText(bytes);
    if (record)
        return std::move(record).value();
    // The failure names the field path and the kind of fault, not the value.
    _logFailure(QString::fromStdString(record.error().describe()), failureTemplate, message);
    return std::nullopt;
}

std::optional<MyNotificationDto> NotificationMqttPayloadParser::parseNotification(const MqttReceivedMessage &message) const
{
    // An empty payload has no case of its own here: it counts as valid UTF-8 and is left to
    // fromJsonText.
    return parseRecord<MyNotificationDto>(message,
                                          QStringLiteral("NotificationMqttDataParser >> Failed to decode message"));
}

std::optional<ApiDataUpdateNotification> NotificationMqttPayloadParser::parseApiUpdate(const MqttReceivedMessage &message) const
{
    // Here an empty payload is a valid update, told by its topic alone, and is not logged.
    if (message.payload.isEmpty())
        return ApiDataUpdateNotification{message.topic, std::nullopt};
    auto text = decodeUtf8(message.payload);
    if (!text) {
        _logFailure(QStringLiteral("payload is not valid UTF-8"),
                    QStringLiteral("NotificationMqttDataParser >> Failed to decode api update message"), message);
        return std::nullopt;
    }
    return ApiDataUpdateNotification{message.topic, std::move(text)};
}

std::optional<ServiceStatusUpdateDto> NotificationMqttPayloadParser::parseServiceUpdate(const MqttReceivedMessage &message) const
{
    // Tested ahead of parseRecord, whose UTF-8 check an empty payload would pass, so that the log
    // names the missing payload.
    if (message.payload.isEmpty()) {
        _logger->log(QStringLiteral("NotificationMqttDataParser >> Received a service update with no payload"), {},
                     AppLogLevel::error);
        return std::nullopt;
    }
    return parseRecord<ServiceStatusUpdateDto>(
        message, QStringLiteral("NotificationMqttDataParser >> Failed to parse service update message"));
}

std::optional<NotificationPipelineStatusDto> NotificationMqttPayloadParser::parseServiceConnectionState(
    const MqttReceivedMessage &message) const
{
    if (message.payload.isEmpty()) {
        _logger->log(QStringLiteral("NotificationMqttDataParser >> Received a service connection state with no payload"),
                     {}, AppLogLevel::error);
        return std::nullopt;
    }
    return parseRecord<NotificationPipelineStatusDto>(
        message, QStringLiteral("NotificationMqttDataParser >> Failed to parse connection state message"));
}
