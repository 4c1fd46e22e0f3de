/*
 * Checks that a set of server addresses survives the trip to JSON and back, and that equality,
 * hashing and emptiness take its fields into account. The sample feeds the round trip and the
 * field-by-field comparison.
 */
#include "api/ConnectionInfo.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// One address is empty on purpose, to show that an empty field is still written out.
ConnectionInfo sample()
{
    return ConnectionInfo{
        .hostname = "notify.example",
        .mqttUrl = "mqtts://notify.example:8883",
        .loggingUrl = "https://notify.example/logging",
        .notificationUrl = "https://notify.example/ns",
        .unifiedConsumerUrl = "",
        .authenticationUrl = "https://notify.example/um",
        .topologyUrl = "https://notify.example/topology",
        .historyUrl = "https://notify.example/history",
        .resourceUrl = "https://notify.example/resource",
        .patientManagementUrl = "https://notify.example/pm",
        .healthMonitorUrl = "https://notify.example/hm",
    };
}

TEST(ConnectionInfoTest, JsonKeepsEveryFieldUnderItsName)
{
    const ConnectionInfo info = sample();
    // The ordered kind keeps insertion order, which makes the check on the first key meaningful.
    // Being const, its [] may only be used with keys that exist.
    const nlohmann::ordered_json json = info.toJson();
    ASSERT_EQ(json.size(), 11u);
    EXPECT_EQ(json.begin().key(), "hostname");
    EXPECT_EQ(json["authenticationUrl"], "https://notify.example/um");
    EXPECT_EQ(json["unifiedConsumerUrl"], "");

    const auto back = ConnectionInfo::fromJson(json);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), info);
    // Equal values must hash alike, or lookups in a QHash would miss them.
    EXPECT_EQ(qHash(back.value()), qHash(info));
}

TEST(ConnectionInfoTest, ReadsAbsentAndNullAsEmptyAndRefusesOtherTypes)
{
    const auto partial = ConnectionInfo::fromJson({{"hostname", "h"}, {"mqttUrl", nullptr}});
    ASSERT_TRUE(partial.ok());
    EXPECT_EQ(partial.value().hostname, QStringLiteral("h"));
    EXPECT_TRUE(partial.value().mqttUrl.isEmpty());
    EXPECT_TRUE(ConnectionInfo::fromJson(nlohmann::ordered_json::object()).value().isEmpty());

    // One field of the wrong type refuses the whole object, even though hostname is good, and the
    // error names the key.
    const auto wrong = ConnectionInfo::fromJson({{"hostname", "h"}, {"historyUrl", 3}});
    ASSERT_FALSE(wrong.ok());
    EXPECT_TRUE(wrong.error()->contains(QStringLiteral("historyUrl")));
    EXPECT_FALSE(ConnectionInfo::fromJson(nlohmann::ordered_json::array()).ok());
}

TEST(ConnectionInfoTest, EveryFieldTakesPartInEquality)
{
    const ConnectionInfo base = sample();
    // Pointers to members let one loop change each field in turn. The list is kept by hand: a
    // field added to the struct must be added here and to the count of 11 above.
    QString ConnectionInfo::*fields[] = {
        &ConnectionInfo::hostname,    &ConnectionInfo::mqttUrl,           &ConnectionInfo::loggingUrl,
        &ConnectionInfo::notificationUrl, &ConnectionInfo::unifiedConsumerUrl, &ConnectionInfo::authenticationUrl,
        &ConnectionInfo::topologyUrl, &ConnectionInfo::historyUrl,        &ConnectionInfo::resourceUrl,
        &ConnectionInfo::patientManagementUrl, &ConnectionInfo::healthMonitorUrl,
    };
    for (auto field : fields) {
        ConnectionInfo changed = base;
        // Appending changes the empty address too, from "" to "x".
        changed.*field += QStringLiteral("x");
        EXPECT_NE(changed, base);
        EXPECT_FALSE(changed.isEmpty());
    }
    EXPECT_TRUE(ConnectionInfo{}.isEmpty());
}

} // namespace
