/*
 * Feeds batches of MQTT messages to NotificationMqttMessageHandler and checks what comes out on
 * its five streams and in the log. The topic selects the stream and the payload is decoded for it;
 * a message that cannot be used leaves a log line and the rest of the batch goes on. The streams
 * deliver through queued calls, so the fixture's handle() runs the event loop before a test looks
 * at the lists its listeners fill. The duplicate filter, the UTF-8 check and the JSON forms of the
 * records are also tested on their own.
 */
#include "api/mqtt/DuplicateMessageFilter.h"
#include "api/mqtt/NotificationMqttMessageHandler.h"
#include "api/mqtt/NotificationMqttPayloadParser.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "core/SubscriptionGroup.h"
#include "support/EventLoopFlush.h"
#include "support/QtPrinters.h"
#include "support/RecordingLogger.h"

#include <functional>
#include <gtest/gtest.h>

using testsupport::flushQueuedCalls;

namespace {

// The level is left out unless given, which allows both a missing level and an explicit 0 to be
// sent. locType 4 is a room.
QByteArray notificationJson(const std::string &id, std::optional<int> level = std::nullopt)
{
    nlohmann::ordered_json json = {
        {"id", id},
        {"time", "2024-05-01T10:00:00Z"},
        {"title", "Bed 4 call"},
        {"type", 0},
        {"locId", "R4"},
        {"loc", "Room 4"},
        {"locType", 4},
        {"cat", "1"},
        {"alert", {{"priority", 3}, {"mode", 1}}},
    };
    if (level)
        json["level"] = *level;
    return QByteArray::fromStdString(json.dump());
}

MqttReceivedMessage message(const QString &topic, const QByteArray &payload = {})
{
    return {topic, payload};
}

const QString notificationTopic = QStringLiteral("user/jane/notification/new");

// A handler with a listener on each stream, and the log.
class HandlerTest : public ::testing::Test
{
protected:
    // The logger is registered before the handler is built, so it is there for whatever the
    // handler logs. The name jane is the one in the user topics that the tests send, such as
    // user/jane/logout.
    void SetUp() override
    {
        ServiceLocator::reset();
        logger = std::make_shared<testsupport::RecordingLogger>();
        ServiceLocator::registerSingleton<Logger>(logger);
        handler = std::make_unique<NotificationMqttMessageHandler>(QStringLiteral("jane"));
        subscriptions.add(handler->onNotification().listen([this](const MyNotificationDto &n) { notifications << n; }));
        subscriptions.add(handler->onPublicAnnouncement().listen(
            [this](const PublicAnnouncementTopicData &a) { announcements << a; }));
        subscriptions.add(handler->onApiUpdate().listen([this](const ApiDataUpdateNotification &u) { apiUpdates << u; }));
        subscriptions.add(handler->onForcedLogout().listen([this](const QString &p) { logouts << p; }));
        subscriptions.add(handler->onServiceConnectionUpdate().listen(
            [this](const ServiceConnectionUpdates &u) { serviceUpdates << u; }));
    }
    // The listeners write to lists that are declared after subscriptions and so destroyed before
    // it; disposing here ends the listening while they still exist. The handler goes before the
    // locator is cleared, so the logger is still registered while the handler is destroyed.
    void TearDown() override
    {
        subscriptions.dispose();
        handler.reset();
        ServiceLocator::reset();
    }

    // The assertion leaves only this function when the flush fails; the calling test goes on.
    void handle(const QList<MqttReceivedMessage> &batch)
    {
        handler->handleMqttMessage(batch);
        ASSERT_TRUE(flushQueuedCalls());
    }

    // Log records above verbose.
    QList<testsupport::RecordingLogger::Record> logged() const
    {
        QList<testsupport::RecordingLogger::Record> out;
        for (const auto &r : logger->records) {
            if (r.level != AppLogLevel::verbose)
                out << r;
        }
        return out;
    }

    std::shared_ptr<testsupport::RecordingLogger> logger;
    std::unique_ptr<NotificationMqttMessageHandler> handler;
    SubscriptionGroup subscriptions;
    QList<MyNotificationDto> notifications;
    QList<PublicAnnouncementTopicData> announcements;
    QList<ApiDataUpdateNotification> apiUpdates;
    QStringList logouts;
    QList<ServiceConnectionUpdates> serviceUpdates;
};

} // namespace

TEST_F(HandlerTest, RoutesEachTopicKindToItsStream)
{
    // The two service topics number their states differently: updateType 0 on system means
    // started, state 0 on conn_status means connected. In public/locations/3/U7 the 3 is the
    // location type, a unit, and U7 the location's id.
    handle({
        message(notificationTopic, notificationJson("n1", 2)),
        message(QStringLiteral("api/locations/L1/notification/update"), R"({"any":"thing"})"),
        message(QStringLiteral("public/locations/3/U7"), notificationJson("pa1")),
        message(QStringLiteral("user/jane/logout"), "device-42"),
        message(QStringLiteral("system"), R"({"service":2,"updateType":0})"),
        message(QStringLiteral("conn_status"), R"({"serviceStatuses":[{"service":0,"state":0},{"service":2,"state":1}]})"),
    });
    ASSERT_EQ(notifications.size(), 1);
    EXPECT_EQ(notifications[0].id, "n1");
    EXPECT_EQ(notifications[0].level, 2);
    // The payload is passed on as text, with its JSON left undecoded.
    ASSERT_EQ(apiUpdates.size(), 1);
    EXPECT_EQ(apiUpdates[0], (ApiDataUpdateNotification{QStringLiteral("api/locations/L1/notification/update"),
                                                         QStringLiteral(R"({"any":"thing"})")}));
    ASSERT_EQ(announcements.size(), 1);
    EXPECT_EQ(announcements[0].locationId, QStringLiteral("U7"));
    EXPECT_EQ(announcements[0].locationType, LocationType::unit);
    EXPECT_EQ(announcements[0].notification.id, "pa1");
    EXPECT_EQ(logouts, QStringList{QStringLiteral("device-42")});
    // One event for each message: the two services of conn_status arrive together in the second.
    ASSERT_EQ(serviceUpdates.size(), 2);
    EXPECT_EQ(serviceUpdates[0],
              (ServiceConnectionUpdates{{SystemServiceType::nats, InternalSystemServiceUpdateType::started}}));
    EXPECT_EQ(serviceUpdates[1],
              (ServiceConnectionUpdates{{SystemServiceType::mqtt, InternalSystemServiceUpdateType::connected},
                                        {SystemServiceType::nats, InternalSystemServiceUpdateType::disconnected}}));
    EXPECT_TRUE(logged().isEmpty());
    ASSERT_FALSE(logger->records.isEmpty());
    EXPECT_EQ(logger->records[0].message, QStringLiteral("NotificationMqttClient >> Received message from topic: {topic}"));
    EXPECT_EQ(logger->records[0].messageArgs, QStringList{notificationTopic});
}

TEST_F(HandlerTest, DropsDuplicatesByIdAndLevel)
{
    handle({
        message(notificationTopic, notificationJson("4711", 1)),
        message(notificationTopic, notificationJson("4711", 1)),
        message(notificationTopic, notificationJson("4711", 2)),
        message(notificationTopic, notificationJson("99")),
        message(notificationTopic, notificationJson("99", 0)),
        // A topic continuing the user's notification topic is still the user's.
        message(notificationTopic + QStringLiteral("/x"), notificationJson("5")),
    });
    // Of the six, two are dropped: the repeated 4711 with level 1, and 99 with level 0, since a
    // missing level counts as 0. The same id with another level is new, so 4711 passes twice.
    ASSERT_EQ(notifications.size(), 4);
    EXPECT_EQ(notifications[1].level, 2);
    EXPECT_EQ(notifications[2].id, "99");
    EXPECT_EQ(notifications[3].id, "5");
    const auto records = logged();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].message, QStringLiteral("NotificationMqttClient >> Duplicate notification received: {id}"));
    EXPECT_EQ(records[0].messageArgs, QStringList{QStringLiteral("4711")});
    EXPECT_EQ(records[0].level, AppLogLevel::info);
    EXPECT_EQ(records[1].messageArgs, QStringList{QStringLiteral("99")});
}

TEST(DuplicateMessageFilter, RemembersTheLast500DistinctKeys)
{
    DuplicateMessageFilter filter;
    const auto n = [](int i) { return MyNotificationDto{.id = std::to_string(i), .level = 1}; };
    // Keys 0 to 499 fill the filter; 500 pushes out 0 and leaves the size at 500.
    for (int i = 0; i < 501; ++i)
        ASSERT_TRUE(filter.isNewNotification(n(i)));
    EXPECT_EQ(filter.size(), 500u);
    // Key 0 was pushed out by the 501st; 1 is still remembered.
    EXPECT_FALSE(filter.isNewNotification(n(1)));
    // Accepting 0 stores it again and costs another key its place, so the check of key 1 has to
    // come before it.
    EXPECT_TRUE(filter.isNewNotification(n(0)));
    EXPECT_FALSE(filter.isNewNotification(n(0)));
}

TEST_F(HandlerTest, ABadMessageIsDroppedAloneAndTheRestOfItsBatchIsHandled)
{
    const QByteArray notUtf8("\xff\xfe", 2);
    handle({
        message(QString(), notificationJson("lost?")),
        message(notificationTopic, notificationJson("a")),
        message(QStringLiteral("public/locations/7"), notificationJson("pa")),
        message(notificationTopic, notificationJson("b")),
        message(QStringLiteral("public/locations/3/U1"), "{broken"),
        message(QStringLiteral("user/jane/logout"), notUtf8),
        message(QStringLiteral("system"), notUtf8),
        message(notificationTopic, notUtf8),
        message(notificationTopic, notificationJson("c")),
    });
    ASSERT_EQ(notifications.size(), 3);
    EXPECT_EQ(notifications[0].id, "a");
    EXPECT_EQ(notifications[2].id, "c");
    EXPECT_TRUE(announcements.isEmpty());
    EXPECT_TRUE(logouts.isEmpty());

    QStringList messages;
    for (const auto &r : logged())
        messages << r.message;
    // The announcement with broken JSON shows up twice, here as a record of the handler and below
    // as an error of the parser. The undecodable service update and notification leave only the
    // error.
    EXPECT_EQ(messages, (QStringList{
                            QStringLiteral("NotificationMqttClient >> Received message with no topic"),
                            QStringLiteral("NotificationMqttClient >> Received public announcement topic with an unexpected format"),
                            QStringLiteral("NotificationMqttClient >> Received public announcement with no/invalid payload"),
                        }));
    QStringList errors;
    QStringList errorArgs;
    QStringList why;
    // The logout failure is logged without arguments, so its joined string is empty.
    for (const auto &e : logger->errors) {
        errors << e.message.value_or(QString());
        errorArgs << e.messageArgs.join(QLatin1Char(','));
        why << e.error;
        EXPECT_EQ(e.level, AppLogLevel::error);
    }
    EXPECT_EQ(errors, (QStringList{
                          QStringLiteral("NotificationMqttDataParser >> Failed to decode message. Topic: {topic}, size: {size} bytes"),
                          QStringLiteral("NotificationMqttClient >> Caught an error"),
                          QStringLiteral("NotificationMqttDataParser >> Failed to parse service update message. Topic: {topic}, size: {size} bytes"),
                          QStringLiteral("NotificationMqttDataParser >> Failed to decode message. Topic: {topic}, size: {size} bytes"),
                      }));
    // The topic and the size are the arguments, never the payload.
    EXPECT_EQ(errorArgs, (QStringList{QStringLiteral("public/locations/3/U1,7"), QString(), QStringLiteral("system,2"),
                                      notificationTopic + QStringLiteral(",2")}));
    // The position counts from zero: in {broken the brace is byte 0 and the b, where a key should
    // start, is byte 1.
    EXPECT_EQ(why, (QStringList{QStringLiteral("invalid JSON: expected a key at byte 1"),
                                QStringLiteral("logout payload is not valid UTF-8"),
                                QStringLiteral("payload is not valid UTF-8"), QStringLiteral("payload is not valid UTF-8")}));
}

TEST_F(HandlerTest, AFailedPayloadIsLoggedByTopicSizeAndWhereItFailedNeverByItsText)
{
    const QByteArray patient = "Ann Lee";
    // Builds a valid notification, adds the patient's name and hands it to spoil for the change
    // that breaks it, so the place of the failure is known while the name is in the payload.
    const auto withPatient = [&](const std::string &id, const std::function<void(nlohmann::ordered_json &)> &spoil) {
        nlohmann::ordered_json json = nlohmann::ordered_json::parse(notificationJson(id).toStdString());
        json["name"] = patient.toStdString();
        spoil(json);
        return QByteArray::fromStdString(json.dump());
    };
    struct Case
    {
        QString topic;
        QByteArray payload;
        QString where;
    };
    // The payloads fail in different ways: a wrong type in a nested field, a text that is no time,
    // a missing title, which also counts as a type failure, a lost closing brace, an array instead
    // of an object, and text where a list belongs. The third member is the part of the error text
    // that names the spot.
    const Case cases[] = {
        {notificationTopic, withPatient("n1", [](auto &j) { j["alert"]["priority"] = "Ann Lee"; }),
         QStringLiteral("type failure at alert.priority")},
        {notificationTopic, withPatient("n2", [](auto &j) { j["time"] = "Ann Lee"; }),
         QStringLiteral("format failure at time")},
        {QStringLiteral("public/locations/3/U1"), withPatient("n3", [](auto &j) { j.erase("title"); }),
         QStringLiteral("type failure at title")},
        {notificationTopic, withPatient("n4", [](auto &) {}).chopped(1), QStringLiteral("invalid JSON")},
        {QStringLiteral("system"), R"(["Ann Lee"])", QStringLiteral("expected an object")},
        {QStringLiteral("conn_status"), R"({"serviceStatuses":"Ann Lee"})",
         QStringLiteral("type failure at serviceStatuses")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topic.toStdString() + " " + c.payload.toStdString());
        // If the payload did not hold the name, the search below would pass without proving
        // anything.
        ASSERT_TRUE(c.payload.contains(patient));
        logger->errors.clear();
        logger->records.clear();
        handle({message(c.topic, c.payload)});
        ASSERT_EQ(logger->errors.size(), 1);
        const auto &e = logger->errors[0];
        EXPECT_EQ(e.level, AppLogLevel::error);
        EXPECT_EQ(e.messageArgs, (QStringList{c.topic, QString::number(c.payload.size())}));
        EXPECT_TRUE(e.error.contains(c.where)) << e.error.toStdString();
        // Nothing of the payload's text in any record.
        QStringList texts{e.error, e.message.value_or(QString())};
        texts << e.messageArgs;
        // Reads the records directly and not through logged(), so verbose lines are searched too.
        for (const auto &r : logger->records)
            texts << r.message << r.messageArgs;
        // Looks for the first name alone, so a shortened quote of the payload is caught as well.
        for (const QString &text : texts)
            EXPECT_FALSE(text.contains(QLatin1String("Ann"))) << text.toStdString();
    }
    EXPECT_TRUE(notifications.isEmpty());
    EXPECT_TRUE(announcements.isEmpty());
    EXPECT_TRUE(serviceUpdates.isEmpty());
}

TEST_F(HandlerTest, EdgesOfTheServiceTopics)
{
    handle({
        message(QStringLiteral("conn_status"), R"({"serviceStatuses":[{"service":0,"state":0},{"service":2,"state":9}]})"),
        message(QStringLiteral("conn_status"), R"({"serviceStatuses":[]})"),
        message(QStringLiteral("conn_status"), R"({})"),
        message(QStringLiteral("system"), R"({"service":1,"updateType":5})"),
        message(QStringLiteral("system")),
        message(QStringLiteral("conn_status")),
        message(QStringLiteral("systems"), "{}"),
        message(QStringLiteral("system/1"), "{}"),
    });
    // Only the empty list and the empty object publish, each an empty update. One unreadable
    // state, the 9, discards its whole message, the good entry for service 0 included.
    EXPECT_EQ(serviceUpdates, (QList<ServiceConnectionUpdates>{{}, {}}));
    QStringList messages;
    for (const auto &r : logged())
        messages << r.message;
    // Six lines for the other six messages, in their order. Unlike the user's notification topic,
    // system matches only as a whole, so systems and system/1 are unknown topics.
    EXPECT_EQ(messages,
              (QStringList{
                  QStringLiteral("NotificationMqttClient >> Received system service connection state update: unknown"),
                  QStringLiteral("NotificationMqttClient >> Received system update: unknown"),
                  QStringLiteral("NotificationMqttDataParser >> Received a service update with no payload"),
                  QStringLiteral("NotificationMqttDataParser >> Received a service connection state with no payload"),
                  QStringLiteral("NotificationMqttClient >> Received message from unknown topic: {topic}"),
                  QStringLiteral("NotificationMqttClient >> Received message from unknown topic: {topic}"),
              }));
}

TEST_F(HandlerTest, EmptyPayloads)
{
    handle({
        message(QStringLiteral("user/jane/logout")),
        message(QStringLiteral("api/sounds")),
        message(notificationTopic),
    });
    // An empty logout payload still publishes, as an empty text. The API update is published as
    // well, but with its payload absent, which prints as null.
    EXPECT_EQ(logouts, QStringList{QString()});
    ASSERT_EQ(apiUpdates.size(), 1);
    EXPECT_EQ(apiUpdates[0], (ApiDataUpdateNotification{QStringLiteral("api/sounds"), std::nullopt}));
    EXPECT_EQ(apiUpdates[0].toString(), QStringLiteral("ApiDataUpdateNotification{topic: api/sounds, payload: null}"));
    EXPECT_TRUE(notifications.isEmpty());
    // Only the notification's empty payload is a failure.
    ASSERT_EQ(logger->errors.size(), 1);
    EXPECT_EQ(logger->errors[0].messageArgs, (QStringList{notificationTopic, QStringLiteral("0")}));
    EXPECT_TRUE(logged().isEmpty());
}

TEST_F(HandlerTest, AUniqueNameThatIsNoSafeSegmentGetsNoUserTopics)
{
    // # is the multi-level wildcard of MQTT topic filters, so it cannot stand for one user in a
    // topic. The message uses just the topic that inserting the name would give, and still nothing
    // may be heard.
    NotificationMqttMessageHandler wildcard(QStringLiteral("#"));
    std::vector<std::string> heard;
    SubscriptionGroup group;
    group.add(wildcard.onNotification().listen([&](const MyNotificationDto &n) { heard.push_back(n.id); }));
    wildcard.handleMqttMessage({message(QStringLiteral("user/#/notification/new"), notificationJson("x"))});
    ASSERT_TRUE(flushQueuedCalls());
    EXPECT_TRUE(heard.empty());
}

TEST_F(HandlerTest, DisposeClosesTheStreams)
{
    // From here on messages must pass without an event. The second call at the end checks that
    // disposing twice does no harm, and TearDown then destroys a handler already disposed.
    handler->dispose();
    handle({message(notificationTopic, notificationJson("late")), message(QStringLiteral("user/jane/logout"), "d")});
    EXPECT_TRUE(notifications.isEmpty());
    EXPECT_TRUE(logouts.isEmpty());
    handler->dispose();
}

struct Utf8Case
{
    const char *bytes;
    std::size_t size;
    bool valid;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Utf8Case. Hex keeps the output readable, as several cases are not valid text.
static void PrintTo(const Utf8Case &c, std::ostream *out)
{
    *out << QByteArray(c.bytes, qsizetype(c.size)).toHex().toStdString();
}

class StrictUtf8 : public ::testing::TestWithParam<Utf8Case>
{
};

TEST_P(StrictUtf8, AcceptsOnlyWellFormedText)
{
    const Utf8Case &c = GetParam();
    EXPECT_EQ(NotificationMqttPayloadParser::isValidUtf8(std::string_view(c.bytes, c.size)), c.valid)
        << QByteArray(c.bytes, qsizetype(c.size)).toHex().toStdString();
}

// sizeof counts the terminating zero, hence the - 1. The macro needs a literal or an array; for a
// pointer, sizeof would give the size of the pointer.
#define UTF8_CASE(literal, valid) Utf8Case{literal, sizeof(literal) - 1, valid}
// Well-formed means more than plausible lead and continuation bytes: overlong forms, a surrogate,
// a code point beyond U+10FFFF and a five-byte form are refused, as are sequences cut short. The
// last case has its fault after eight plain characters, so a check that skips ASCII in blocks of
// eight must still look at what follows. A leading byte order mark is accepted.
INSTANTIATE_TEST_SUITE_P(Cases, StrictUtf8,
                         ::testing::Values(UTF8_CASE("", true), UTF8_CASE("plain ascii text, longer than eight", true),
                                           UTF8_CASE("Jos\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x91", true),
                                           UTF8_CASE("\xef\xbb\xbf{}", true), UTF8_CASE("\xc0\xaf", false),
                                           UTF8_CASE("\xe0\x80\xaf", false), UTF8_CASE("\xed\xa0\x80", false),
                                           UTF8_CASE("\xf4\x90\x80\x80", false), UTF8_CASE("\xf8\x88\x80\x80\x80", false),
                                           UTF8_CASE("abc\xe2\x82", false), UTF8_CASE("\x80", false),
                                           UTF8_CASE("12345678\xc3\x28", false)));

TEST(MqttRecords, JsonForms)
{
    // The service and its state are written as names, while the location type further down is
    // written as its number, 4 for a room.
    EXPECT_EQ(ServiceConnectionUpdate({SystemServiceType::mqtt, InternalSystemServiceUpdateType::disconnected}).toJson().dump(),
              R"({"serviceType":"mqtt","update":"disconnected"})");
    EXPECT_EQ(ApiDataUpdateNotification({QStringLiteral("api/sounds"), std::nullopt}).toJson().dump(),
              R"({"topic":"api/sounds","payload":null})");
    EXPECT_EQ(ApiDataUpdateNotification({QStringLiteral("api/x"), QStringLiteral("7")}).toString(),
              QStringLiteral("ApiDataUpdateNotification{topic: api/x, payload: 7}"));
    const MyNotificationDto notification{.id = "n1"};
    const auto json = PublicAnnouncementTopicData{QStringLiteral("R4"), LocationType::room, notification}.toJson();
    EXPECT_EQ(json["locationId"], "R4");
    EXPECT_EQ(json["locationType"], 4);
    EXPECT_EQ(json["notification"], notification.toJson());
}
