#pragma once

#include "api/mqtt/LocationPatientAssignTopicData.h"
#include "api/mqtt/PublicAnnouncementTopicData.h"
#include "api/wire/WireResult.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

struct LocationIdAndTypeDto;
struct MyNotificationDto;

// The MQTT topic vocabulary: builds the topics the program subscribes,
// matches received topics against filters and takes topics apart.
//
// Builders return the topic's segments. Turn them into a topic with
// toTopic, which refuses a segment that is empty or holds "/", "+", "#" or
// NUL: an outside value (a user name, an id) must never widen or redirect a
// subscription.
class MqttTopicHelper
{
public:
    MqttTopicHelper() = delete;

    // MQTT filter matching, segment by segment: "+" matches one segment, "#"
    // the rest (also none); otherwise segments are equal and counts agree.
    static bool matchedTopic(QStringView topic, QStringView filter);

    static QStringList getUserNotificationTopic(const QString &uniqueName);
    static QStringList getUserLogoutTopic(const QString &uniqueName);
    // The topic begins with the user's notification (logout) topic; false
    // when the unique name is not a safe segment.
    static bool isUserNotificationTopic(QStringView topic, const QString &uniqueName);
    static bool isUserLogoutTopic(QStringView topic, const QString &uniqueName);
    static bool isApiDataUpdateTopic(QStringView topic);

    static QStringList getUserSubscriptionTopic(const QString &uniqueName);
    static QStringList getLocationConfigTopic(const QString &locationId);
    static QStringList getNotificationProfileTopic(const QString &profileId);
    static QStringList getLocationPatientUpdateTopic(const QString &locationId);
    // ["public", "locations", the type's integer value, the id].
    static QStringList getLocationPublicAnnouncementsTopic(const LocationIdAndTypeDto &location);

    // (segment 4, the LocationType whose value is segment 3, the notification);
    // none for fewer than 4 segments or an unknown type.
    static std::optional<PublicAnnouncementTopicData> extractPublicAnnouncementData(
        QStringView topic, const MyNotificationDto &notification);
    // Segment 3 of a topic of at least 5 segments.
    static std::optional<QString> extractNewNotificationLocationData(QStringView topic);

    // Reads the payload as MqttLocationPatientUpdateDto first: a payload that
    // is not such JSON is the failure. Then none for fewer than 3 segments,
    // else (segment 3, the record's update type).
    static WireResult<std::optional<LocationPatientAssignTopicData>> extractLocationPatientAssignData(
        QStringView topic, const QByteArray &payload);

    // Not empty, and no "/", "+", "#" or NUL.
    static bool isSafeTopicSegment(QStringView segment);
    // The segments joined by "/"; none, logged, when one is not safe.
    static std::optional<QString> toTopic(const QStringList &segments);
};
