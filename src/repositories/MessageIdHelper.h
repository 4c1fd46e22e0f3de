#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Ids that come from outside (MQTT payloads, screens) before they go into a
// REST path or a topic. The REST layer encodes path segments and the topic
// helper refuses wildcards; this refuses what no server id looks like: empty,
// longer than maxLength, or holding a control character.
class MessageIdHelper
{
public:
    MessageIdHelper() = delete;

    static constexpr qsizetype maxLength = 256;

    static bool isUsableId(QStringView id);

    // The id when usable; otherwise none, logged at level error with the
    // component, where it came from and its length (never the id itself:
    // it may be anything).
    static std::optional<QString> usableId(const QString &id, const QString &component, const QString &source);
};
