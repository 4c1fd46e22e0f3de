/*
 * Builds MQTT topics as segment lists, matches received topics against filters and picks ids and
 * types out of them. Builders do no checking themselves; toTopic and the prefix tests check the
 * segments before joining them. Reading goes through a small segment walker that hands out views
 * into the caller's text, so that text must outlive them; results are copied into strings before
 * they are returned. Nothing is kept between calls.
 */
#include "api/MqttTopicHelper.h"

#include "api/wire/PatientRecords.h"
#include "api/wire/TopologyRecords.h"
#include "core/Logger.h"

namespace {

// Walks the "/"-separated segments of a topic without allocating.
class SegmentReader
{
public:
    explicit SegmentReader(QStringView text) : _text(text) {}

    // The next segment; none after the last one.
    std::optional<QStringView> next()
    {
        if (_done)
            return std::nullopt;
        const qsizetype end = _text.indexOf(QLatin1Char('/'), _pos);
        // Without a further "/" the rest is the last segment, possibly empty: "a/" gives "a" and
        // then "". The flag is needed because the position alone cannot tell that empty last
        // segment from the end.
        if (end < 0) {
            _done = true;
            return _text.sliced(_pos);
        }
        const QStringView segment = _text.sliced(_pos, end - _pos);
        _pos = end + 1;
        return segment;
    }

private:
    QStringView _text;
    qsizetype _pos = 0;
    bool _done = false;
};

// Segment `index` (from 0) and whether the topic has at least `minimum` segments.
std::optional<QStringView> segmentAt(QStringView topic, int index, int minimum)
{
    SegmentReader reader(topic);
    std::optional<QStringView> wanted;
    int count = 0;
    while (auto segment = reader.next()) {
        if (count == index)
            wanted = segment;
        // Reading stops as soon as the wanted segment is found and the minimum is reached. For
        // index 2 and minimum 5, "a/b/c/d/e" notes "c" at the third segment and returns it at the
        // fifth; "a/b/c/d" runs out first and gives none.
        if (++count >= minimum && wanted)
            return wanted;
    }
    return std::nullopt;
}

bool beginsWith(QStringView topic, const QStringList &segments)
{
    // Segments are checked before joining, because a "/" inside a name would shift the levels: the
    // name "a/b" would turn the three-level logout topic into "user/a/b/logout".
    for (const QString &segment : segments) {
        if (!MqttTopicHelper::isSafeTopicSegment(segment))
            return false;
    }
    const QString prefix = segments.join(QLatin1Char('/'));
    return topic.startsWith(prefix);
}

} // namespace

bool MqttTopicHelper::matchedTopic(QStringView topic, QStringView filter)
{
    SegmentReader topicSegments(topic);
    SegmentReader filterSegments(filter);
    while (auto f = filterSegments.next()) {
        // Tested before a topic segment is taken, so "a/#" also matches "a" itself.
        if (*f == u"#")
            return true;
        const auto t = topicSegments.next();
        if (!t)
            return false;
        if (*f != u"+" && *f != *t)
            return false;
    }
    // The filter is used up, so the topic must be too: "api/+" matches "api/x" but not "api/x/y".
    return !topicSegments.next().has_value();
}

QStringList MqttTopicHelper::getUserNotificationTopic(const QString &uniqueName)
{
    return {QStringLiteral("user"), uniqueName, QStringLiteral("notification"), QStringLiteral("new")};
}

QStringList MqttTopicHelper::getUserLogoutTopic(const QString &uniqueName)
{
    return {QStringLiteral("user"), uniqueName, QStringLiteral("logout")};
}

bool MqttTopicHelper::isUserNotificationTopic(QStringView topic, const QString &uniqueName)
{
    return beginsWith(topic, getUserNotificationTopic(uniqueName));
}

bool MqttTopicHelper::isUserLogoutTopic(QStringView topic, const QString &uniqueName)
{
    return beginsWith(topic, getUserLogoutTopic(uniqueName));
}

bool MqttTopicHelper::isApiDataUpdateTopic(QStringView topic)
{
    // The slash belongs to the test: "api/user" passes, while "api" and "apis/user" do not.
    return topic.startsWith(u"api/");
}

QStringList MqttTopicHelper::getUserSubscriptionTopic(const QString &uniqueName)
{
    return {QStringLiteral("api"), QStringLiteral("user"), uniqueName, QStringLiteral("subscription")};
}

QStringList MqttTopicHelper::getLocationConfigTopic(const QString &locationId)
{
    return {QStringLiteral("api"), QStringLiteral("config"), QStringLiteral("locations"), locationId};
}

QStringList MqttTopicHelper::getNotificationProfileTopic(const QString &profileId)
{
    return {QStringLiteral("api"), QStringLiteral("config"), QStringLiteral("notificationprofiles"), profileId};
}

QStringList MqttTopicHelper::getLocationPatientUpdateTopic(const QString &locationId)
{
    return {QStringLiteral("api"), QStringLiteral("locations"), locationId, QStringLiteral("patient")};
}

QStringList MqttTopicHelper::getLocationPublicAnnouncementsTopic(const LocationIdAndTypeDto &location)
{
    // An unknown type has no value; its segment then matches no announcement topic.
    const auto value = WireEnum<TopologyLocationType>::wireValue(location.type);
    // For an unknown type the third segment is empty, so toTopic refuses the whole list instead of
    // producing a topic.
    return {QStringLiteral("public"), QStringLiteral("locations"), value ? QString::number(*value) : QString(),
            QString::fromStdString(location.id)};
}

WireResult<std::optional<LocationPatientAssignTopicData>> MqttTopicHelper::extractLocationPatientAssignData(
    QStringView topic, const QByteArray &payload)
{
    // The payload is read before the topic is looked at, so a bad payload is reported as an error
    // even when the topic is too short. The view borrows the payload's bytes without copying them.
    auto record = MqttLocationPatientUpdateDto::fromJsonText(std::string_view(payload.constData(), size_t(payload.size())));
    if (!record)
        return record.error();
    // In "api/locations/L1/patient" index 2 is "L1", the place where getLocationPatientUpdateTopic
    // puts the id.
    if (auto locationId = segmentAt(topic, 2, 3))
        return std::optional<LocationPatientAssignTopicData>(
            LocationPatientAssignTopicData{locationId->toString(), record->updateType});
    return std::optional<LocationPatientAssignTopicData>();
}

std::optional<PublicAnnouncementTopicData> MqttTopicHelper::extractPublicAnnouncementData(
    QStringView topic, const MyNotificationDto &notification)
{
    SegmentReader reader(topic);
    std::optional<QStringView> segments[4];
    // The first two segments must exist but their text is not compared, so the caller has to know
    // already that this is an announcement topic. Segments after the fourth are ignored.
    for (auto &segment : segments) {
        segment = reader.next();
        if (!segment)
            return std::nullopt;
    }
    for (LocationType type : WireEnum<LocationType>::values) {
        const auto value = WireEnum<LocationType>::wireValue(type);
        // Numbers are compared as decimal text, so "01" does not match the value 1.
        if (value && QString::number(*value) == *segments[2])
            return PublicAnnouncementTopicData{segments[3]->toString(), type, notification};
    }
    return std::nullopt;
}

std::optional<QString> MqttTopicHelper::extractNewNotificationLocationData(QStringView topic)
{
    // In "a/b/L1/c/d" this gives "L1"; with one segment fewer it gives none.
    if (auto segment = segmentAt(topic, 2, 5))
        return segment->toString();
    return std::nullopt;
}

bool MqttTopicHelper::isSafeTopicSegment(QStringView segment)
{
    if (segment.isEmpty())
        return false;
    // The loop goes over UTF-16 units. The four refused characters are single units, so half of a
    // surrogate pair is never mistaken for one of them.
    for (QChar c : segment) {
        if (c == u'/' || c == u'+' || c == u'#' || c == u'\0')
            return false;
    }
    return true;
}

std::optional<QString> MqttTopicHelper::toTopic(const QStringList &segments)
{
    // An empty list is refused as well, since joining it would give an empty topic.
    bool safe = !segments.isEmpty();
    for (const QString &segment : segments)
        safe = safe && isSafeTopicSegment(segment);
    // Joined even when a segment is unsafe, because the log entry below shows the refused topic.
    QString topic = segments.join(QLatin1Char('/'));
    if (safe)
        return topic;
    // A NUL is written out as a backslash and "0" to keep it visible in the log.
    topic.replace(QChar(u'\0'), QStringLiteral("\\0"));
    Logger::instance().log(QStringLiteral("MqttTopicHelper >> Refused a topic with an unsafe segment: {topic}"),
                           {topic}, AppLogLevel::error);
    return std::nullopt;
}
