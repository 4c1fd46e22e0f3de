/*
 * Checks the helper that builds MQTT topics, matches them against filters and takes received ones
 * apart. Matching runs as a table and needs no services; the other tests first put a recording
 * logger into the ServiceLocator, because refused topics are reported there. Building takes two
 * steps: a get...Topic call describes the topic, and toTopic turns it into text or returns no
 * value if a segment is unsafe. Parsing reads ids by their position among the segments and returns
 * no value when the topic does not fit.
 */
#include "api/MqttTopicHelper.h"
#include "api/wire/TopologyRecords.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "support/RecordingLogger.h"

#include <gtest/gtest.h>

namespace {

// The texts are UTF-16 literals, which a QStringView can wrap without a conversion or a copy.
struct MatchCase
{
    const char16_t *topic;
    const char16_t *filter;
    bool matches;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MatchCase. Without it a failing case would be listed as raw bytes.
void PrintTo(const MatchCase &c, std::ostream *out)
{
    *out << QString::fromUtf16(c.topic).toStdString() << " ~ " << QString::fromUtf16(c.filter).toStdString();
}

class MatchedTopic : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(MatchedTopic, FollowsTheFilterSegmentBySegment)
{
    const MatchCase &c = GetParam();
    EXPECT_EQ(MqttTopicHelper::matchedTopic(QStringView(c.topic), QStringView(c.filter)), c.matches)
        << QString::fromUtf16(c.topic).toStdString() << " against " << QString::fromUtf16(c.filter).toStdString();
}

// A "#" takes the rest of the topic, even when nothing is left, so "a/#" matches both "a" and
// "a/b/c". A "+" takes exactly one segment, which may be empty: "a/+" matches "a/", where the
// slash opens a second, empty segment, but neither "a" nor "a/b/c". Without a wildcard both sides
// need the same segments, so "a/" does not match "a".
INSTANTIATE_TEST_SUITE_P(Cases, MatchedTopic,
                         ::testing::Values(MatchCase{u"api/x", u"api/x/#", true},
                                           MatchCase{u"api/x/y", u"api/x", false},
                                           MatchCase{u"a", u"a/#", true},
                                           MatchCase{u"a/b/c", u"a/#", true},
                                           MatchCase{u"a/b", u"a/+", true},
                                           MatchCase{u"a", u"a/+", false},
                                           MatchCase{u"a/b/c", u"a/+", false},
                                           MatchCase{u"a/b/c", u"+/+/+", true},
                                           MatchCase{u"a/b/c", u"#", true},
                                           MatchCase{u"a/b", u"a/c", false},
                                           MatchCase{u"a/", u"a/+", true},
                                           MatchCase{u"a/", u"a", false},
                                           MatchCase{u"", u"", true},
                                           MatchCase{u"api/locations/7/notification/update",
                                                     u"api/locations/+/notification/update", true}));

class MqttTopicHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The logger has to be registered before the helper is called, and in an empty locator, so
        // that the records hold this test's messages only.
        ServiceLocator::reset();
        logger = std::make_shared<testsupport::RecordingLogger>();
        ServiceLocator::registerSingleton<Logger>(logger);
    }
    void TearDown() override { ServiceLocator::reset(); }

    // The same object that the locator hands out as Logger, kept under its own type so that the
    // tests can read its records.
    std::shared_ptr<testsupport::RecordingLogger> logger;
};

} // namespace

TEST_F(MqttTopicHelperTest, BuildsTheProgramsTopics)
{
    // The dot shows that a segment may hold more than letters and digits.
    const QString name = QStringLiteral("nurse.jane");
    EXPECT_EQ(MqttTopicHelper::toTopic(MqttTopicHelper::getUserNotificationTopic(name)),
              QStringLiteral("user/nurse.jane/notification/new"));
    EXPECT_EQ(MqttTopicHelper::toTopic(MqttTopicHelper::getUserLogoutTopic(name)), QStringLiteral("user/nurse.jane/logout"));
    EXPECT_EQ(MqttTopicHelper::toTopic(MqttTopicHelper::getUserSubscriptionTopic(name)),
              QStringLiteral("api/user/nurse.jane/subscription"));
    EXPECT_EQ(MqttTopicHelper::toTopic(MqttTopicHelper::getLocationConfigTopic(QStringLiteral("L1"))),
              QStringLiteral("api/config/locations/L1"));
    EXPECT_EQ(MqttTopicHelper::toTopic(MqttTopicHelper::getNotificationProfileTopic(QStringLiteral("P1"))),
              QStringLiteral("api/config/notificationprofiles/P1"));
    EXPECT_EQ(MqttTopicHelper::toTopic(MqttTopicHelper::getLocationPatientUpdateTopic(QStringLiteral("R7"))),
              QStringLiteral("api/locations/R7/patient"));
    // The type goes into the topic as its number, 3 for a unit, ahead of the id.
    EXPECT_EQ(MqttTopicHelper::toTopic(MqttTopicHelper::getLocationPublicAnnouncementsTopic(
                  LocationIdAndTypeDto{.id = "U3", .type = TopologyLocationType::unit})),
              QStringLiteral("public/locations/3/U3"));
    // Topics that are accepted leave nothing in the log.
    EXPECT_TRUE(logger->records.isEmpty());
}

TEST_F(MqttTopicHelperTest, RefusesOutsideValuesThatWouldChangeTheTopic)
{
    // A segment must not be empty or hold a separator, a wildcard or a NUL. Each of these values
    // breaks one of those rules.
    for (const QString &bad : {QString(), QStringLiteral("a/b"), QStringLiteral("+"), QStringLiteral("x#"),
                               QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("c")}) {
        EXPECT_FALSE(MqttTopicHelper::isSafeTopicSegment(bad));
        EXPECT_FALSE(MqttTopicHelper::toTopic(MqttTopicHelper::getLocationConfigTopic(bad)).has_value());
        // With the name "a/b" this topic has exactly the expected prefix, so comparing texts would
        // accept it. The name itself has to be refused.
        EXPECT_FALSE(MqttTopicHelper::isUserNotificationTopic(u"user/a/b/notification/new", bad));
    }
    // Three calls for each of five values leave five records: only the refused location topic is
    // logged, once per value and in loop order. Index 1 is therefore "a/b" and index 4 the value
    // with the NUL.
    ASSERT_EQ(logger->records.size(), 5);
    EXPECT_EQ(logger->records[1].message, QStringLiteral("MqttTopicHelper >> Refused a topic with an unsafe segment: {topic}"));
    EXPECT_EQ(logger->records[1].messageArgs, QStringList{QStringLiteral("api/config/locations/a/b")});
    EXPECT_EQ(logger->records[1].level, AppLogLevel::error);
    // The NUL is logged as two visible characters, a backslash and a 0.
    EXPECT_EQ(logger->records[4].messageArgs, QStringList{QStringLiteral("api/config/locations/ab\\0c")});
    // A public announcement topic without a known type is refused too.
    EXPECT_FALSE(MqttTopicHelper::toTopic(MqttTopicHelper::getLocationPublicAnnouncementsTopic(
                                              LocationIdAndTypeDto{.id = "U3", .type = TopologyLocationType::swaggerGeneratedUnknown}))
                     .has_value());
}

TEST_F(MqttTopicHelperTest, RecognisesTheUsersTopicsByPrefix)
{
    const QString name = QStringLiteral("jane");
    EXPECT_TRUE(MqttTopicHelper::isUserNotificationTopic(u"user/jane/notification/new", name));
    // Segments after the expected ones do no harm, since only the beginning is compared.
    EXPECT_TRUE(MqttTopicHelper::isUserNotificationTopic(u"user/jane/notification/new/more", name));
    // The name must fill its whole segment: "janet" begins with "jane" but is another user.
    EXPECT_FALSE(MqttTopicHelper::isUserNotificationTopic(u"user/janet/notification/new", name));
    EXPECT_TRUE(MqttTopicHelper::isUserLogoutTopic(u"user/jane/logout", name));
    EXPECT_FALSE(MqttTopicHelper::isUserLogoutTopic(u"user/jane/notification/new", name));
    EXPECT_TRUE(MqttTopicHelper::isApiDataUpdateTopic(u"api/sounds"));
    EXPECT_FALSE(MqttTopicHelper::isApiDataUpdateTopic(u"apis/sounds"));
}

TEST_F(MqttTopicHelperTest, TakesTopicsApart)
{
    const MyNotificationDto notification{.id = "n1"};
    // The third segment is the type's number, here 4 for a room, and the fourth is the id.
    // Anything after that, such as "extra", is ignored.
    const auto announcement = MqttTopicHelper::extractPublicAnnouncementData(u"public/locations/4/R9/extra", notification);
    ASSERT_TRUE(announcement.has_value());
    EXPECT_EQ(announcement->locationId, QStringLiteral("R9"));
    EXPECT_EQ(announcement->locationType, LocationType::room);
    EXPECT_EQ(announcement->notification.id, "n1");
    // No value comes back for a topic that ends before the id, for type number 0, or for a type
    // that is not a number.
    EXPECT_FALSE(MqttTopicHelper::extractPublicAnnouncementData(u"public/locations/7", notification));
    EXPECT_FALSE(MqttTopicHelper::extractPublicAnnouncementData(u"public/locations/0/R9", notification));
    EXPECT_FALSE(MqttTopicHelper::extractPublicAnnouncementData(u"public/locations/x/R9", notification));

    EXPECT_EQ(MqttTopicHelper::extractNewNotificationLocationData(u"api/locations/L5/notification/new"),
              QStringLiteral("L5"));
    // The topic must go on to "new"; a location id in the right place is not enough.
    EXPECT_FALSE(MqttTopicHelper::extractNewNotificationLocationData(u"api/locations/L5/notification"));

    // The result joins two sources: the location id R2 from the topic and the update type from the
    // body, where 1 reads as discharge.
    const QByteArray assign = R"({"patientId":"p1","updateType":1})";
    const auto patient = MqttTopicHelper::extractLocationPatientAssignData(u"api/locations/R2/patient", assign);
    ASSERT_TRUE(patient.ok());
    ASSERT_TRUE(patient.value().has_value());
    EXPECT_EQ(*patient.value(), (LocationPatientAssignTopicData{QStringLiteral("R2"), LocationPatientUpdateType::discharge}));
    // The answer has two levels. The outer one fails when the body cannot be read; the inner one
    // is empty when the topic is too short, which is not a failure.
    const auto shortTopic = MqttTopicHelper::extractLocationPatientAssignData(u"api/locations", assign);
    ASSERT_TRUE(shortTopic.ok());
    EXPECT_FALSE(shortTopic.value().has_value());
    // The body must be a JSON object: "[1]" is valid JSON, yet it fails just like text that is no
    // JSON at all.
    EXPECT_FALSE(MqttTopicHelper::extractLocationPatientAssignData(u"api/locations/R2/patient", "not json").ok());
    EXPECT_FALSE(MqttTopicHelper::extractLocationPatientAssignData(u"api/locations/R2/patient", "[1]").ok());
}
