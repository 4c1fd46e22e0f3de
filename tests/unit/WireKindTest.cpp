// One table of cases per field kind, run against a probe record that holds every kind.
#include "api/wire/NotificationServiceEnums.h"
#include "api/wire/WireRecord.h"

#include <gtest/gtest.h>

#include <limits>

// The field list is a macro because the declaring and the implementing macro both take it, so the
// two cannot drift apart.
#define KORIMBA_KIND_PROBE_ITEM_FIELDS(F) F(Text, key)
// KindProbeItem has to be declared before KindProbe, whose field list uses it as the nested record
// and as the list element.
KORIMBA_WIRE_RECORD(KindProbeItem, KORIMBA_KIND_PROBE_ITEM_FIELDS)
KORIMBA_WIRE_RECORD_IMPL(KindProbeItem, KORIMBA_KIND_PROBE_ITEM_FIELDS)

#define KORIMBA_KIND_PROBE_FIELDS(F)          \
    F(Text, text)                             \
    F(OptText, optText)                       \
    F(SecretText, secret)                     \
    F(OptSecretText, optSecret)               \
    F(Int, integer)                           \
    F(OptInt, optInteger)                     \
    F(Real, real)                             \
    F(Bool, boolean)                          \
    F(OptBool, optBoolean)                    \
    F(Flag, flag)                             \
    F(DateTime, dateTime)                     \
    F(OptDateTime, optDateTime)               \
    F(Enum<NotificationActiveState>, state)   \
    F(OptEnum<NotificationActiveState>, optState) \
    F(Record<KindProbeItem>, nested)          \
    F(OptRecord<KindProbeItem>, optNested)    \
    F(List<KindProbeItem>, list)              \
    F(TextList, texts)                        \
    F(Object, held)                           \
    F(OptObject, optHeld)
KORIMBA_WIRE_RECORD(KindProbe, KORIMBA_KIND_PROBE_FIELDS)
KORIMBA_WIRE_RECORD_IMPL(KindProbe, KORIMBA_KIND_PROBE_FIELDS)

using nlohmann::ordered_json;

namespace {

// Every required key with a valid value.
ordered_json validProbe()
{
    // The optional, flag, list and enum fields are left out, so a test sees what an absent key
    // gives unless it sets one. Tests change a key or two of this base, which ties a failure to
    // the changed field.
    return ordered_json::parse(R"({"text":"t","secret":"s","integer":1,"real":1.5,"boolean":true,)"
                               R"("dateTime":"2024-03-05T08:15:30.000Z","nested":{"key":"k"},"held":{}})");
}

// Not valid JSON, so it cannot be mistaken for a value; it keeps a missing key apart from a key
// holding null.
constexpr const char* kAbsent = "<absent>";

// One input and its outcome. {"integer", "2.9", "2"} puts 2.9 under integer and expects 2 written
// back. The last two members matter only when written is nullptr.
struct KindCase {
    const char* field;
    const char* json;     // the value put under the field's key, or kAbsent
    const char* written;  // the field as written back, or nullptr: the read fails
    WireError::Kind failure = WireError::Kind::type;
    const char* failurePath = nullptr; // when not the field itself
};

// GoogleTest finds this overload through the argument's namespace and shows a failing case as
// "integer = 2.9" instead of the bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.field << " = " << c.json; }

class WireKindCases : public ::testing::TestWithParam<KindCase> {};

TEST_P(WireKindCases, readsAndWritesBack)
{
    const auto& c = GetParam();
    ordered_json json = validProbe();
    // The string_view compares characters; comparing the two pointers would depend on where the
    // literals are stored.
    if (std::string_view(c.json) == kAbsent)
        json.erase(c.field);
    else
        json[c.field] = ordered_json::parse(c.json);

    const auto record = KindProbe::fromJson(json);
    // Failing cases end inside this branch, since a failed read has no record for the checks
    // further down.
    if (!c.written) {
        ASSERT_FALSE(record.ok()) << record->toString();
        EXPECT_EQ(record.error().kind, c.failure) << record.error().describe();
        // An error inside a nested value names the inner spot, such as list[1].key, so those cases
        // carry their own path.
        EXPECT_EQ(record.error().path, c.failurePath ? c.failurePath : c.field);
        return;
    }
    ASSERT_TRUE(record.ok()) << record.error().describe();
    const ordered_json written = record->toJson();
    // Texts are compared because nlohmann's == treats 2 and 2.0 as equal, and a real given as 2
    // has to come back as 2.0.
    EXPECT_EQ(written.at(c.field).dump(), ordered_json::parse(c.written).dump());
    // Reading what was written gives the same record.
    const auto again = KindProbe::fromJson(written);
    ASSERT_TRUE(again.ok()) << again.error().describe();
    // The written form can differ from the input, 2.9 becoming 2 or a missing key becoming null,
    // so this also proves that a second round changes nothing.
    EXPECT_EQ(*again, *record);
    EXPECT_EQ(again->hashCode(), record->hashCode());
}

// An empty string is a value, not an absence, and other JSON kinds are not turned into text. The
// optional kind takes a missing or null key as empty, yet still fails on a wrong type such as
// true.
INSTANTIATE_TEST_SUITE_P(
    Text, WireKindCases,
    ::testing::Values(KindCase{"text", R"("héllo")", R"("héllo")"}, KindCase{"text", R"("")", R"("")"},
                      KindCase{"text", "5", nullptr}, KindCase{"text", "null", nullptr},
                      KindCase{"text", kAbsent, nullptr}, KindCase{"text", "[]", nullptr},
                      KindCase{"optText", kAbsent, "null"}, KindCase{"optText", "null", "null"},
                      KindCase{"optText", R"("x")", R"("x")"}, KindCase{"optText", "true", nullptr},
                      KindCase{"secret", R"("pw")", R"("pw")"}, KindCase{"secret", kAbsent, nullptr},
                      KindCase{"optSecret", kAbsent, "null"}));

// Fractions are cut toward zero, 2.9 to 2 and -2.9 to -2, and the accepted range is exactly signed
// 64-bit. 9223372036854775808 is one too large and arrives from the parser as an unsigned number,
// so the range check must cover that kind as well as floats like 1e19.
INSTANTIATE_TEST_SUITE_P(
    Integer, WireKindCases,
    ::testing::Values(KindCase{"integer", "7", "7"}, KindCase{"integer", "7.0", "7"},
                      KindCase{"integer", "2.9", "2"}, KindCase{"integer", "-2.9", "-2"},
                      KindCase{"integer", "-9223372036854775808", "-9223372036854775808"},
                      KindCase{"integer", "9223372036854775807", "9223372036854775807"},
                      KindCase{"integer", "9223372036854775808", nullptr},
                      KindCase{"integer", "1e19", nullptr}, KindCase{"integer", "-1e19", nullptr},
                      KindCase{"integer", R"("5")", nullptr},
                      KindCase{"integer", "false", nullptr}, KindCase{"integer", "null", nullptr},
                      KindCase{"integer", kAbsent, nullptr}, KindCase{"optInteger", kAbsent, "null"},
                      KindCase{"optInteger", "null", "null"}, KindCase{"optInteger", "2.0", "2"},
                      KindCase{"optInteger", R"("2")", nullptr}));

// A whole number is accepted and turned into floating point, which is why 2 is written as 2.0; a
// number in quotes is refused.
INSTANTIATE_TEST_SUITE_P(
    Real, WireKindCases,
    ::testing::Values(KindCase{"real", "2", "2.0"}, KindCase{"real", "-0.25", "-0.25"},
                      KindCase{"real", "1e300", "1e300"}, KindCase{"real", R"("1.5")", nullptr},
                      KindCase{"real", "null", nullptr}, KindCase{"real", kAbsent, nullptr}));

// Neither numbers nor the text "true" stand in for a boolean. A flag takes a missing or null key
// as false and writes false, where an optional boolean writes null.
INSTANTIATE_TEST_SUITE_P(
    Boolean, WireKindCases,
    ::testing::Values(KindCase{"boolean", "false", "false"}, KindCase{"boolean", kAbsent, nullptr},
                      KindCase{"boolean", "null", nullptr}, KindCase{"boolean", "1", nullptr},
                      KindCase{"boolean", R"("true")", nullptr}, KindCase{"optBoolean", kAbsent, "null"},
                      KindCase{"optBoolean", "true", "true"}, KindCase{"optBoolean", "0", nullptr},
                      KindCase{"flag", kAbsent, "false"}, KindCase{"flag", "null", "false"},
                      KindCase{"flag", "true", "true"}, KindCase{"flag", R"("true")", nullptr}));

// Times with an offset move to UTC: 10:15:30+02:00 less two hours is 08:15:30Z. Text without a
// zone is written without one, and a bare date means midnight. Whole seconds get three fraction
// digits, one microsecond gets six. Unreadable text is a format failure, whereas a number is a
// type failure.
INSTANTIATE_TEST_SUITE_P(
    DateTime, WireKindCases,
    ::testing::Values(KindCase{"dateTime", R"("2024-03-05T08:15:30Z")", R"("2024-03-05T08:15:30.000Z")"},
                      KindCase{"dateTime", R"("2024-03-05T08:15:30.000001")", R"("2024-03-05T08:15:30.000001")"},
                      KindCase{"dateTime", R"("2024-03-05T10:15:30+02:00")", R"("2024-03-05T08:15:30.000Z")"},
                      KindCase{"dateTime", R"("5 March")", nullptr, WireError::Kind::format},
                      KindCase{"dateTime", "1709626530", nullptr}, KindCase{"dateTime", kAbsent, nullptr},
                      KindCase{"optDateTime", kAbsent, "null"},
                      KindCase{"optDateTime", R"("2024-03-05")", R"("2024-03-05T00:00:00.000")"},
                      KindCase{"optDateTime", R"("never")", nullptr, WireError::Kind::format}));

// No input in this table makes the read fail: an unknown number, text, null, an object or a
// missing key gives a value that is written as null. Unlike an integer field, 1.5 is not cut to 1,
// though 1.0 counts as 1.
INSTANTIATE_TEST_SUITE_P(
    Enum, WireKindCases,
    ::testing::Values(KindCase{"state", "1", "1"}, KindCase{"state", "1.0", "1"}, KindCase{"state", "0", "0"},
                      KindCase{"state", "999", "null"}, KindCase{"state", "1.5", "null"},
                      KindCase{"state", R"("1")", "null"}, KindCase{"state", "null", "null"},
                      KindCase{"state", kAbsent, "null"}, KindCase{"state", "{}", "null"}));

// A number or text that is not recognised ends up as null, just like a missing key, so the written
// form no longer tells these apart.
INSTANTIATE_TEST_SUITE_P(
    OptionalEnum, WireKindCases,
    ::testing::Values(KindCase{"optState", "3", "3"}, KindCase{"optState", "999", "null"},
                      KindCase{"optState", "-1", "null"}, KindCase{"optState", R"("accepted")", "null"},
                      KindCase{"optState", "null", "null"}, KindCase{"optState", kAbsent, "null"}));

// An error inside the nested object has the outer key in front, nested.key, while a value that is
// no object at all is reported at nested itself. Unknown inner keys such as extra are dropped.
INSTANTIATE_TEST_SUITE_P(
    NestedRecord, WireKindCases,
    ::testing::Values(KindCase{"nested", R"({"key":"a","extra":1})", R"({"key":"a"})"},
                      KindCase{"nested", "{}", nullptr, WireError::Kind::type, "nested.key"},
                      KindCase{"nested", R"({"key":3})", nullptr, WireError::Kind::type, "nested.key"},
                      KindCase{"nested", "null", nullptr}, KindCase{"nested", kAbsent, nullptr},
                      KindCase{"nested", "[]", nullptr}, KindCase{"optNested", kAbsent, "null"},
                      KindCase{"optNested", R"({"key":"b"})", R"({"key":"b"})"},
                      KindCase{"optNested", R"("b")", nullptr}));

// A missing or null list reads as empty and is written as []. A null element is not skipped: it
// fails with its index, counted from zero. A lone object or string is not wrapped into a list.
INSTANTIATE_TEST_SUITE_P(
    List, WireKindCases,
    ::testing::Values(KindCase{"list", kAbsent, "[]"}, KindCase{"list", "null", "[]"}, KindCase{"list", "[]", "[]"},
                      KindCase{"list", R"([{"key":"b"},{"key":"a"}])", R"([{"key":"b"},{"key":"a"}])"},
                      KindCase{"list", R"([{"key":"a"},null])", nullptr, WireError::Kind::type, "list[1]"},
                      KindCase{"list", R"([{"key":"a"},{}])", nullptr, WireError::Kind::type, "list[1].key"},
                      KindCase{"list", R"({"key":"a"})", nullptr}, KindCase{"texts", kAbsent, "[]"},
                      KindCase{"texts", "null", "[]"}, KindCase{"texts", R"(["b","a"])", R"(["b","a"])"},
                      KindCase{"texts", R"(["a",null])", nullptr, WireError::Kind::type, "texts[1]"},
                      KindCase{"texts", R"(["a",1])", nullptr, WireError::Kind::type, "texts[1]"},
                      KindCase{"texts", R"("a")", nullptr}));

// What is held comes back with its keys in the order received, z before a, at the inner levels
// too. The quoted "{}" is text and is not decoded into an object.
INSTANTIATE_TEST_SUITE_P(
    HeldObject, WireKindCases,
    ::testing::Values(KindCase{"held", R"({"z":[1,{"b":null,"a":2.5}],"a":"x"})", R"({"z":[1,{"b":null,"a":2.5}],"a":"x"})"},
                      KindCase{"held", "{}", "{}"}, KindCase{"held", "null", nullptr},
                      KindCase{"held", kAbsent, nullptr}, KindCase{"held", "[]", nullptr},
                      KindCase{"held", R"("{}")", nullptr}, KindCase{"optHeld", kAbsent, "null"},
                      KindCase{"optHeld", R"({"k":1})", R"({"k":1})"}, KindCase{"optHeld", "[]", nullptr}));

TEST(WireRecord, integerFromANonFiniteNumberIsATypeFailure)
{
    // Decoded JSON text cannot hold these, but JSON built by the program can.
    for (const double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        ordered_json json = validProbe();
        // Converting such a double to an integer is undefined in C++, so it has to be rejected
        // first. NaN is the tricky one: both "below the minimum" and "above the maximum" are false
        // for it.
        json["integer"] = bad;
        const auto record = KindProbe::fromJson(json);
        ASSERT_FALSE(record.ok());
        EXPECT_EQ(record.error().kind, WireError::Kind::type);
        EXPECT_EQ(record.error().path, "integer");
    }
}

TEST(WireRecord, failsAtTheFirstRejectedFieldEvenWhenLast)
{
    ordered_json json = validProbe();
    json["optHeld"] = 5;
    // Now the first and the last declared field are both wrong, and the one error reported is for
    // the first.
    json["text"] = 5;
    auto record = KindProbe::fromJson(json);
    ASSERT_FALSE(record.ok());
    EXPECT_EQ(record.error().path, "text");

    json = validProbe();
    // With only the last field wrong, the nineteen before it read well and the result must still
    // be a failure.
    json["optHeld"] = 5;
    record = KindProbe::fromJson(json);
    ASSERT_FALSE(record.ok());
    EXPECT_EQ(record.error().path, "optHeld");
}

TEST(WireRecord, writesEveryKeyInDeclaredOrderAndDropsUnknownKeys)
{
    ordered_json json = validProbe();
    json["unknown"] = "dropped";
    const auto record = KindProbe::fromJson(json);
    ASSERT_TRUE(record.ok());
    const ordered_json written = record->toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items())
        keys.push_back(key);
    // All twenty keys are written although the input had eight of them. The order is that of the
    // field list, so optText stands between text and secret.
    EXPECT_EQ(keys, (std::vector<std::string>{"text", "optText", "secret", "optSecret", "integer", "optInteger", "real",
                                              "boolean", "optBoolean", "flag", "dateTime", "optDateTime", "state",
                                              "optState", "nested", "optNested", "list", "texts", "held", "optHeld"}));
}

TEST(WireRecord, textFormMasksSecretsButTheWireJsonKeepsThem)
{
    ordered_json json = validProbe();
    json["secret"] = "hunter2";
    json["optSecret"] = "refresh-token";
    const auto record = KindProbe::fromJson(json);
    ASSERT_TRUE(record.ok());
    // toJson() is the form that is read back, so a mask here would lose the value for good.
    EXPECT_EQ(record->toJson()["secret"], "hunter2");
    EXPECT_EQ(record->toJson()["optSecret"], "refresh-token");
    const std::string text = record->toString();
    // Searching the whole text also catches a secret showing up under some other key.
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    EXPECT_EQ(text.find("refresh-token"), std::string::npos);
    const auto shown = ordered_json::parse(text);
    EXPECT_EQ(shown["secret"], "***");
    EXPECT_EQ(shown["optSecret"], "***");
    // The masked text is still JSON, and an empty optional shows as null, so a reader can tell
    // "not set" from "hidden".
    EXPECT_EQ(shown["optText"], nullptr);
}

TEST(WireRecord, equalityAndHash)
{
    ordered_json json = validProbe();
    json["list"] = ordered_json::parse(R"([{"key":"a"},{"key":"b"}])");
    json["held"] = ordered_json::parse(R"({"a":1,"b":{"x":[1,2],"y":2}})");
    const auto a = KindProbe::fromJson(json);
    // b goes through text and back while a is read directly, so both ways in must give the same
    // record.
    const auto b = KindProbe::fromJsonText(json.dump());
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(a->hashCode(), b->hashCode());
    EXPECT_EQ(std::hash<KindProbe>{}(*a), a->hashCode());

    // Held objects compare as maps, at every level.
    json["held"] = ordered_json::parse(R"({"b":{"y":2.0,"x":[1,2]},"a":1})");
    // Besides the new key order, y went from 2 to 2.0, so equality and hash must both ignore the
    // number kind.
    const auto reordered = KindProbe::fromJson(json);
    ASSERT_TRUE(reordered.ok());
    EXPECT_EQ(*reordered, *a);
    EXPECT_EQ(reordered->hashCode(), a->hashCode());

    // Lists compare in order.
    json["list"] = ordered_json::parse(R"([{"key":"b"},{"key":"a"}])");
    // held still equals the one in a, which leaves the list order as the only difference.
    const auto swapped = KindProbe::fromJson(json);
    ASSERT_TRUE(swapped.ok());
    EXPECT_NE(*swapped, *a);

    // Arrays inside held objects keep their order too.
    json = validProbe();
    json["held"] = ordered_json::parse(R"({"a":1,"b":{"x":[2,1],"y":2}})");
    EXPECT_NE(*KindProbe::fromJson(json), *a);
}

TEST(WireRecord, readsFromTextWithoutThrowing)
{
    EXPECT_EQ(KindProbe::fromJsonText("").error().kind, WireError::Kind::invalidJson);
    EXPECT_EQ(KindProbe::fromJsonText("{\"text\":").error().kind, WireError::Kind::invalidJson);
    // [1] and null are valid JSON, so decoding succeeds and the failure is one of type: a record
    // needs an object.
    EXPECT_EQ(KindProbe::fromJsonText("[1]").error().kind, WireError::Kind::type);
    EXPECT_EQ(KindProbe::fromJsonText("null").error().kind, WireError::Kind::type);
    // The brackets are balanced, so it is the depth limit that refuses this. An array that got
    // past the decoder would give a type failure, as [1] does.
    const auto deep = std::string(300, '[') + std::string(300, ']');
    EXPECT_EQ(KindProbe::fromJsonText(deep).error().kind, WireError::Kind::invalidJson);
}

TEST(WireRecord, readsATopLevelListOfRecords)
{
    const auto list = wireListFromJson<KindProbeItem>(ordered_json::parse(R"([{"key":"a"},{"key":"b"}])"));
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list->size(), 2u);
    EXPECT_EQ(list->at(1).key, "b");
    // A top-level list has no key of its own, so the path starts with the index.
    EXPECT_EQ(wireListFromJson<KindProbeItem>(ordered_json::parse(R"([{"key":"a"},{}])")).error().path, "[1].key");
    // Here null is refused, whereas a list field inside a record takes null as empty.
    EXPECT_FALSE(wireListFromJson<KindProbeItem>(ordered_json::parse("null")).ok());
    EXPECT_FALSE(wireListFromJson<KindProbeItem>(ordered_json::parse("{}")).ok());
    EXPECT_TRUE(wireListFromJson<KindProbeItem>(ordered_json::parse("[]"))->empty());
}

TEST(WireRecord, encodesThroughNlohmannConversion)
{
    // Designated initializers work on aggregates only, so giving the record a constructor would
    // break this line.
    const KindProbeItem item{.key = "k"};
    // nlohmann converts the vector element by element and needs a to_json conversion for the
    // record type to do so.
    const ordered_json json = std::vector<KindProbeItem>{item, item};
    EXPECT_EQ(json.dump(), R"([{"key":"k"},{"key":"k"}])");
    EXPECT_EQ(_$KindProbeItemToJson(item).dump(), R"({"key":"k"})");
    EXPECT_EQ(_$KindProbeItemFromJson(json[0]).value(), item);
}

} // namespace
