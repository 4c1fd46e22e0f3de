/*
 * Checks how UriHelper builds in-app addresses: ids fill the ":name" places of a path pattern and
 * values go into the query, encoded so that each comes back whole. The id tests pass an address
 * through its text form and take it apart again with two decoding helpers. Other tests pin the
 * exact text of notification and announcement addresses. The announcement tests also need a Logger
 * in ServiceLocator, so their fixture registers a recording one before each test and clears the
 * locator afterwards.
 */
#include "core/ServiceLocator.h"
#include "core/UriHelper.h"
#include "support/QtPrinters.h"
#include "support/RecordingLogger.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

// What the router gets back from an address: the encoded path split at "/" and each
// segment decoded, and the decoded query values.
static QStringList decodedSegments(const QUrl &url)
{
    // Splitting has to come before decoding: "a%2Fb" holds no slash yet, so it stays one segment
    // and turns into "a/b" only in the loop. Decoded first, it would fall into two. The leading
    // "/" yields an empty first segment.
    QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    for (QString &segment : segments)
        segment = QUrl::fromPercentEncoding(segment.toLatin1());
    return segments;
}

static QString decodedQueryValue(const QUrl &url, const QString &name)
{
    // A missing name gives an empty string, just as an empty value does, so the test also counts
    // the query items.
    return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded);
}

TEST(UriHelper, safeIdsComeOutUnchanged)
{
    // Letters, digits and "-", "_", "." and "~" need no percent-encoding, so the id must appear as
    // written.
    const QUrl url = UriHelper::constructPath(QStringLiteral("/home/unit/:unitId"),
                                              {{QStringLiteral("unitId"), QStringLiteral("3f2a-b_9.x~")}});
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), QStringLiteral("/home/unit/3f2a-b_9.x~"));
    // hasQuery is also true for a lone "?" at the end, so this checks that none is added, whether
    // the query argument is left out or empty.
    EXPECT_FALSE(url.hasQuery());
    EXPECT_FALSE(UriHelper::constructPath(QStringLiteral("/home"), {}, {}).hasQuery());
}

struct IdCase {
    const char *id;
    // Percent-encoding keeps blanks and non-ASCII letters recognisable as plain ASCII in the test
    // output.
    friend void PrintTo(const IdCase &c, std::ostream *os) { *os << QUrl::toPercentEncoding(QString::fromUtf8(c.id)).toStdString(); }
};

class UnsafeId : public ::testing::TestWithParam<IdCase> {};

// The same id goes into the path and the query, because different characters are special in each:
// "/" would end a segment, "&" a value, and "#" would end either.
TEST_P(UnsafeId, staysOneSegmentAndOneValue)
{
    const QString id = QString::fromUtf8(GetParam().id);
    const QUrl url = UriHelper::constructPath(QStringLiteral("/home/unit/:unitId"), {{QStringLiteral("unitId"), id}},
                                              {{QStringLiteral("unitName"), id}, {QStringLiteral("next"), QStringLiteral("1")}});
    // Through the text form, as the router receives it.
    const QUrl received(url.toString(QUrl::FullyEncoded));
    EXPECT_EQ(decodedSegments(received), (QStringList{QString(), QStringLiteral("home"), QStringLiteral("unit"), id}));
    EXPECT_EQ(decodedQueryValue(received, QStringLiteral("unitName")), id);
    EXPECT_EQ(decodedQueryValue(received, QStringLiteral("next")), QStringLiteral("1"));
    // An unescaped "a&next=2" would make three items here, with a second value for `next`.
    EXPECT_EQ(QUrlQuery(received).queryItems().size(), 2);
    // A null fragment means there was no "#" at all; an empty one would also fit a bare "#" at the
    // end.
    EXPECT_TRUE(received.fragment().isNull());
}

// Each id holds something that can be misread: a separator, a dot segment, a "+" that might become
// a blank, a ":name" that looks like a place in the pattern, or letters outside ASCII. "%2F" must
// come back as those three characters, so it may be neither left unescaped nor decoded twice.
INSTANTIATE_TEST_SUITE_P(Cases, UnsafeId,
                         ::testing::Values(IdCase{"a/b"}, IdCase{"../settings"}, IdCase{"x?unitName=evil"},
                                           IdCase{"#top"}, IdCase{"50%"}, IdCase{"%2F"}, IdCase{"a b"}, IdCase{"a+b"},
                                           IdCase{"a&next=2"}, IdCase{":unitName"}, IdCase{"é→"}, IdCase{".."}));

// The value for unitId is itself ":facilityId". Replacing one name after another across the whole
// text could turn it into "f1"; it must stay, encoded as "%3AfacilityId". Places in the pattern
// decide where values go, not the order in which they are listed.
TEST(UriHelper, pathParametersInTheirOrder)
{
    const QUrl url = UriHelper::constructPath(QStringLiteral("/home/facility/:facilityId/unit/:unitId"),
                                              {{QStringLiteral("unitId"), QStringLiteral(":facilityId")},
                                               {QStringLiteral("facilityId"), QStringLiteral("f1")}});
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), QStringLiteral("/home/facility/f1/unit/%3AfacilityId"));
}

TEST(UriHelper, notificationDetails)
{
    EXPECT_EQ(UriHelper::toUriFromDetails(QStringLiteral("n-1"), NotificationType::simpletext).toString(QUrl::FullyEncoded),
              QStringLiteral("/notifications/n-1?type=simpletext&unlockDevice=false&isUserAction=true"));
    EXPECT_EQ(UriHelper::toUriFromDetails(QStringLiteral("n/2"), NotificationType::undeliverablenotification, true)
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("/notifications/n%2F2?type=undeliverablenotification&unlockDevice=true&isUserAction=true"));

    // Here alert.unlock plays the part of the third argument above, and the address has the same
    // form.
    MyNotificationDto notification{.id = "n-3", .type = NotificationType::labreport};
    notification.alert.unlock = true;
    EXPECT_EQ(UriHelper::toNotificationUri(notification).toString(QUrl::FullyEncoded),
              QStringLiteral("/notifications/n-3?type=labreport&unlockDevice=true&isUserAction=true"));
}

class PublicAnnouncementUri : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from an empty locator, so nothing registered by an earlier test gets in the way
        // of this logger.
        ServiceLocator::reset();
        logger = std::make_shared<testsupport::RecordingLogger>();
        ServiceLocator::registerSingleton<Logger>(logger);
    }
    void TearDown() override { ServiceLocator::reset(); }

    std::shared_ptr<testsupport::RecordingLogger> logger;
};

TEST_F(PublicAnnouncementUri, routeOfEachLocationType)
{
    // The name is optional: std::nullopt must leave out the whole query, not produce an empty
    // value. The query key follows the location type, as in enterpriseName and unitName.
    const auto uri = [](LocationType type, const char *id, std::optional<QString> name) {
        return UriHelper::toPublicAnnouncementUri(type, QString::fromUtf8(id), name).toString(QUrl::FullyEncoded);
    };
    EXPECT_EQ(uri(LocationType::enterprise, "e1", QStringLiteral("St. Mary")),
              QStringLiteral("/home/enterprise/e1?enterpriseName=St.%20Mary"));
    EXPECT_EQ(uri(LocationType::facility, "f1", std::nullopt), QStringLiteral("/home/facility/f1"));
    EXPECT_EQ(uri(LocationType::unit, "u/1", QStringLiteral("A&B=C")),
              QStringLiteral("/home/unit/u%2F1?unitName=A%26B%3DC"));
    EXPECT_TRUE(logger->records.isEmpty());
}

// Unsupported types still give a usable address, the plain home page without id or name, and leave
// one error record each.
TEST_F(PublicAnnouncementUri, otherTypesLogAndGoHome)
{
    EXPECT_EQ(UriHelper::toPublicAnnouncementUri(LocationType::room, QStringLiteral("r1"), QStringLiteral("101")),
              QUrl(QStringLiteral("/home")));
    EXPECT_EQ(UriHelper::toPublicAnnouncementUri(LocationType::swaggerGeneratedUnknown, QStringLiteral("x")),
              QUrl(QStringLiteral("/home")));
    // Stops the test on a wrong count, since both records are indexed below.
    ASSERT_EQ(logger->records.size(), 2);
    EXPECT_EQ(logger->records[0].message,
              QStringLiteral("Unsupported public announcement location type: {locationType} {locationId}"));
    // The message keeps its placeholders; the values travel separately, in placeholder order.
    EXPECT_EQ(logger->records[0].messageArgs, (QStringList{QStringLiteral("room"), QStringLiteral("r1")}));
    EXPECT_EQ(logger->records[0].level, AppLogLevel::error);
    EXPECT_EQ(logger->records[1].messageArgs,
              (QStringList{QStringLiteral("swaggerGeneratedUnknown"), QStringLiteral("x")}));
}
