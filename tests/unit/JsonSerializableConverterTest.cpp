/*
 * Checks how raw HTTP answers become typed results and how request bodies become JSON text. Most
 * tests build a response with answer(), run it through convert<Result>() and look at either the
 * body or the failure text. Between them they cover absent bodies, lists, integers, records and
 * untyped results, and the choice between raw bytes and decoded text as the source. The last two
 * tests deal with reader registration and with the request side.
 */
#include "api/rest/JsonReaderMap.h"
#include "api/rest/JsonSerializableConverter.h"
#include "api/wire/NotificationRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Builds a response with status 200. An empty contentType leaves the header out, and a separate
// text lets a test make the decoded text disagree with the raw bytes.
RestResponse<std::any> answer(const QByteArray &raw, const QByteArray &contentType = "application/json",
                              const QString &text = QString())
{
    RestHttpResponse http;
    http.statusCode = 200;
    if (!contentType.isEmpty())
        http.headers.set("Content-Type", contentType);
    http.rawBytes = raw;
    // Tests for null, not for empty: the default QString() is null and is replaced by the decoded
    // bytes, while an explicitly empty text would be kept.
    http.text = text.isNull() ? QString::fromUtf8(raw) : text;
    return RestResponse<std::any>(http);
}

// Runs the conversion as a typed call would: Item is the element type for a list result, and the
// untyped outcome is turned back into RestOutcome<Result> at the end.
template <class Result>
RestOutcome<Result> convert(RestResponse<std::any> response)
{
    using Item = typename RestResultItem<Result>::type;
    // Records need a reader in the shared mapping before they can be converted. An item type
    // without wireTypeName, such as a plain integer, compiles to no registration at all.
    if constexpr (requires { Item::wireTypeName; })
        generatedMapping().registerReader<Item>();
    return RestOutcome<Result>::fromAny(
        JsonSerializableConverter::convertResponse<Result, Item>(std::move(response)));
}

// Tests derive variants by replacing the exact bytes "priority":2 and Bed 4. If either text
// changes here, those replacements silently do nothing.
const QByteArray kItem = R"({"id":"n1","catId":"14","type":0,"time":"2024-03-05T08:15:30.000Z","title":"Bed 4",)"
                         R"("priority":2,"locId":"r1","loc":"Room 1","locType":4})";

// Returns a marker text for a successful outcome, so a test that expects a failure reports a
// readable mismatch and does not ask a response for its failure.
std::string failureOf(const auto &outcome)
{
    return outcome.isResponse() ? std::string("(a response)") : outcome.failure().message.toStdString();
}

} // namespace

TEST(JsonSerializableConverterTest, EmptyAnswerGivesNoBodyForEveryResultKind)
{
    // Even a text result has no body here, which differs from a body holding an empty string.
    EXPECT_FALSE(convert<QString>(answer("")).response().body());
    EXPECT_FALSE(convert<std::int64_t>(answer("")).response().body());
    EXPECT_FALSE(convert<NotificationListItemDto>(answer("")).response().body());
    EXPECT_FALSE(convert<std::vector<NotificationListItemDto>>(answer("")).response().body());
    EXPECT_FALSE(convert<void>(answer("")).response().body());
}

TEST(JsonSerializableConverterTest, TextResultIsTheAnswerTextUnparsed)
{
    const auto outcome = convert<QString>(answer(R"("abc")"));
    ASSERT_TRUE(outcome.isResponse());
    // The quotes belong to the result: five characters, not the three a JSON parser would give.
    EXPECT_EQ(outcome.response().body()->toStdString(), R"("abc")");
}

TEST(JsonSerializableConverterTest, ListsDropNullsAndKeepOrder)
{
    const auto outcome =
        convert<std::vector<NotificationListItemDto>>(answer("[null," + kItem + ",null," + kItem + "]"));
    ASSERT_TRUE(outcome.isResponse()) << failureOf(outcome);
    ASSERT_EQ(outcome.response().body()->size(), 2u);
    EXPECT_EQ(outcome.response().body()->front().title, "Bed 4");

    const auto empty = convert<std::vector<NotificationListItemDto>>(answer("[]"));
    ASSERT_TRUE(empty.isResponse());
    // "[]" gives a body that is an empty list, whereas an empty answer gives no body.
    ASSERT_TRUE(empty.response().body());
    EXPECT_TRUE(empty.response().body()->empty());
}

TEST(JsonSerializableConverterTest, IntegerResult)
{
    const auto seventeen = convert<std::int64_t>(answer("17"));
    ASSERT_TRUE(seventeen.isResponse());
    EXPECT_EQ(*seventeen.response().body(), 17);

    // An object takes another path than the other mismatches: it fails for want of a factory, not
    // with the "Type error" prefix that the table below expects.
    EXPECT_EQ(failureOf(convert<std::int64_t>(answer(R"({"id":17})"))),
              "Could not find factory for type int. Is 'int: int.fromJsonFactory' included in the "
              "CustomJsonDecoder instance creation in bootstrapper?");
}

struct MismatchCase
{
    const char *name;
    // Wrapping the call in a function hides the differing result types of the rows and delays the
    // conversion until the loop has set its trace.
    std::function<std::string()> failure;
};

TEST(JsonSerializableConverterTest, AnswersOfTheWrongShapeFail)
{
    // Integers are strict: "17" in quotes and 17.0 both fail, though their value would fit.
    const MismatchCase cases[] = {
        {"list from an object", [] { return failureOf(convert<std::vector<NotificationListItemDto>>(answer(kItem))); }},
        {"record from null", [] { return failureOf(convert<NotificationListItemDto>(answer("null"))); }},
        {"record from a list", [] { return failureOf(convert<NotificationListItemDto>(answer("[" + kItem + "]"))); }},
        {"integer from a quoted number", [] { return failureOf(convert<std::int64_t>(answer(R"("17")"))); }},
        {"integer from a fraction", [] { return failureOf(convert<std::int64_t>(answer("17.0"))); }},
        {"list holding a string", [] { return failureOf(convert<std::vector<NotificationListItemDto>>(answer(R"(["x"])"))); }},
        {"record from text that is not JSON", [] { return failureOf(convert<NotificationListItemDto>(answer("oops"))); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // rfind with position 0 matches at the start or not at all, so this is a prefix test; the
        // rest of the message is left open. If the check fails, the conversion runs again to print
        // its text.
        EXPECT_EQ(c.failure().rfind("Type error: expected ", 0), 0u) << c.failure();
    }
}

TEST(JsonSerializableConverterTest, RecordReadFailureNamesTheField)
{
    QByteArray bad = kItem;
    // Turns the number into a quoted one, so the record parses as JSON but fails at this single
    // field.
    bad.replace(R"("priority":2)", R"("priority":"2")");
    EXPECT_EQ(failureOf(convert<NotificationListItemDto>(answer(bad))), "type failure at priority: expected a number");
}

TEST(JsonSerializableConverterTest, UntypedResultTakesAnyAnswer)
{
    const auto json = convert<void>(answer(R"({"ok":true})"));
    ASSERT_TRUE(json.isResponse());
    EXPECT_EQ(json.response().body()->dump(), R"({"ok":true})");
    // With a plain text content type the word is taken as a JSON string; as JSON it would not
    // parse.
    const auto text = convert<void>(answer("done", "text/plain"));
    ASSERT_TRUE(text.isResponse());
    // Looks at the first result again to show that the second conversion left it alone.
    EXPECT_EQ(*json.response().body(), nlohmann::ordered_json::parse(R"({"ok":true})"));
    EXPECT_EQ(text.response().body()->get<std::string>(), "done");
}

TEST(JsonSerializableConverterTest, JsonMediaTypesAreReadAsUtf8FromTheRawBytes)
{
    // Must be a copy, as kItem is shared by the other tests.
    QByteArray raw = kItem;
    raw.replace("Bed 4", "Cama Núñez");
    // Whatever the text says, the two JSON media types are read from the bytes.
    const QString latin1 = QString::fromLatin1(raw);
    for (const QByteArray type : {"application/json", "application/vnd.api+json"}) {
        SCOPED_TRACE(type.constData());
        const auto outcome = convert<NotificationListItemDto>(answer(raw, type, latin1));
        ASSERT_TRUE(outcome.isResponse()) << failureOf(outcome);
        EXPECT_EQ(outcome.response().body()->title, "Cama Núñez");
    }
    // Any other content type: the text as decoded by the HTTP layer.
    const auto plain = convert<NotificationListItemDto>(answer(raw, "text/plain", latin1));
    ASSERT_TRUE(plain.isResponse());
    // The name has 10 characters but 12 UTF-8 bytes, because ú and ñ take two each. Read as
    // Latin-1 every byte is one character, hence the 12 taken here.
    EXPECT_EQ(plain.response().body()->title, latin1.mid(latin1.indexOf("Cama"), 12).toStdString());

    QByteArray malformed = kItem;
    // The byte FF cannot occur in UTF-8. The conversion has to fail and not fall back on the text
    // "x".
    malformed.replace("Bed 4", "Bed \xff");
    EXPECT_EQ(failureOf(convert<NotificationListItemDto>(answer(malformed, "application/json", "x"))),
              "FormatException: the answer is not valid UTF-8");
}

TEST(JsonSerializableConverterTest, RegistrationKeepsTheFirstReader)
{
    // A map of its own, since other tests may already have registered this type in the shared one.
    JsonReaderMap map;
    EXPECT_TRUE(map.registerReader<NotificationListItemDto>());
    EXPECT_FALSE(map.registerReader<NotificationListItemDto>());
    EXPECT_EQ(map.size(), 1u);
    EXPECT_TRUE(map.contains(typeid(NotificationListItemDto)));
}

TEST(JsonSerializableConverterTest, RequestBodyBecomesJsonTextWithContentType)
{
    JsonSerializableConverter converter;
    RestRequest request;
    request.body = NotificationsForLocationsRequestDto{.locationIds = {"l1"}}.toJson();
    converter.convertRequest(request);
    // The name is looked up in lower case here and set in mixed case below, so header names have
    // to match regardless of case.
    EXPECT_EQ(request.headers.value("content-type").toStdString(), "application/json");
    EXPECT_EQ(request.encodedBody->toStdString(), R"({"locationIds":["l1"]})");
    // The body moves: once it is encoded, the JSON value is gone from the request.
    EXPECT_FALSE(request.body);

    RestRequest own;
    own.headers.set("Content-Type", "application/vnd.api+json");
    // An empty array still counts as a body, and the content type set beforehand is kept.
    own.body = nlohmann::ordered_json::array();
    converter.convertRequest(own);
    EXPECT_EQ(own.headers.value("content-type").toStdString(), "application/vnd.api+json");

    // Without a body there is nothing to describe, so no content type is added.
    RestRequest bodiless;
    converter.convertRequest(bodiless);
    EXPECT_FALSE(bodiless.hasBody());
    EXPECT_FALSE(bodiless.headers.contains("content-type"));
}
