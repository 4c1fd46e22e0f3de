/*
 * Holds the JSON decoder, the map-style comparison with its hash, and the dumper to nlohmann's
 * behaviour. One parameterized suite sends texts through both decoders and compares verdict,
 * dumped text and type; another compares pairs of documents in both directions. The plain tests
 * cover where the decoder is stricter than the reference, namely bytes after a NUL and deep
 * nesting, and what a huge object with a repeated key decodes to.
 */
#include "api/wire/WireJson.h"

#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace {

// WireJson::parse must decode exactly what nlohmann's parser decodes, to the same value.
class WireJsonAgreesWithNlohmann : public ::testing::TestWithParam<std::string> {};

TEST_P(WireJsonAgreesWithNlohmann, sameVerdictAndValue)
{
    const std::string& text = GetParam();
    // With exceptions turned off, rejected text gives a discarded value, which can be set against
    // ours.ok().
    const ordered_json reference = ordered_json::parse(text, nullptr, false);
    const auto ours = WireJson::parse(text);
    ASSERT_EQ(ours.ok(), !reference.is_discarded()) << text;
    if (ours.ok()) {
        // dump() tells integer, unsigned and float kinds apart.
        EXPECT_EQ(ours->dump(), reference.dump()) << text;
        // A signed 1 and an unsigned 1 both dump as 1, so the type check keeps those two kinds
        // apart.
        EXPECT_EQ(ours->type(), reference.type()) << text;
    } else {
        EXPECT_EQ(ours.error().kind, WireError::Kind::invalidJson);
    }
}

// The long integers sit on both sides of the 64-bit limits: 18446744073709551615 still fits
// unsigned, while 18446744073709551616 becomes a float. The text with a NUL is given its length,
// 5, because a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, WireJsonAgreesWithNlohmann,
    ::testing::Values(
        // Scalars and whitespace.
        "0", "-0", "-0.0", "1", "-1", "1.5", "1e3", "1E+3", "1e-3", "-1.25e-7", "0.1", "123456789012345678",
        "9223372036854775807", "9223372036854775808", "18446744073709551615", "18446744073709551616",
        "-9223372036854775808", "-9223372036854775809", "1e-400", "1e400", "-1e400", "01", "1.", ".5", "+1", "-",
        "1e", "1e+", "0x10", "true", "false", "null", "nul", "True", " \t\r\n true \n", "", "   ", "1 2", "truex",
        // Strings and escapes.
        R"("")", R"("abc")", R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u0041\u00e9\u20ac")", R"("\ud83d\ude00")",
        R"("\ud83d")", R"("\ude00")", R"("\ud83d\u0041")", R"("\u12")", R"("\x41")", R"("\)", "\"abc",
        "\"tab\there\"", "\"new\nline\"", "\"caf\xc3\xa9\"", "\"\xe2\x82\xac\"", "\"\xf0\x9f\x98\x80\"",
        "\"\xc3\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "\"\xff\"", "\"\x80\"",
        std::string("\"a\0b\"", 5),
        // Containers.
        "[]", "[1,2,3]", "[1,]", "[,1]", "[1 2]", "[", "]", "{}", R"({"a":1})", R"({"a":1,})", R"({"a"})",
        R"({"a":})", R"({a:1})", R"({"a":1 "b":2})", R"({"a":{"b":[{"c":null}]}})", R"({"b":1,"a":2})",
        R"({"a":1,"b":2,"a":3})", R"([{"x":[[],[{}]]}])", R"({"":0})", "{\"a\":1}}", "[1]]",
        // A repeated key in an object large enough to be indexed.
        R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,"k11":11,)"
        R"("k12":12,"k13":13,"k14":14,"k15":15,"k16":16,"k17":17,"k3":33,"k17":77,"k18":18})"));

TEST(WireJson, refusesTextAfterTheValueEvenAfterANulByte)
{
    // nlohmann's parser stops at a NUL byte; a payload is the whole of its bytes.
    EXPECT_FALSE(WireJson::parse(std::string("{}\0", 3)).ok());
    // The length 10 counts 2 bytes, the NUL and 7 more; without it the string would be just {},
    // which is valid.
    EXPECT_FALSE(WireJson::parse(std::string("{}\0{\"x\":1}", 10)).ok());
}

TEST(WireJson, refusesNestingDeeperThanTheLimit)
{
    const std::size_t limit = WireJson::kMaxDepth;
    const auto nested = [](std::size_t depth, char open, char close) {
        return std::string(depth, open) + std::string(depth, close);
    };
    EXPECT_TRUE(WireJson::parse(nested(limit, '[', ']')).ok());
    EXPECT_FALSE(WireJson::parse(nested(limit + 1, '[', ']')).ok());

    // Objects count toward the limit as arrays do. Were it 2, this would build
    // {"a":{"a":{"a":1}}}, three levels deep.
    std::string objects;
    for (std::size_t i = 0; i < limit + 1; ++i)
        objects += R"({"a":)";
    objects += "1" + std::string(limit + 1, '}');
    const auto deep = WireJson::parse(objects);
    ASSERT_FALSE(deep.ok());
    EXPECT_EQ(deep.error().kind, WireError::Kind::invalidJson);

    // A hostile payload far past the limit is refused without exhausting the stack.
    EXPECT_FALSE(WireJson::parse(nested(1'000'000, '[', ']')).ok());
    // Brackets inside strings are not nesting.
    EXPECT_TRUE(WireJson::parse("[\"" + std::string(1000, '[') + "\"]").ok());
}

TEST(WireJson, manyKeysInOneObjectDecodeInLinearTime)
{
    // Scanning the earlier keys for each new one would take about 20 billion comparisons here, so
    // a quadratic decoder shows up as a very slow run.
    std::string text = "{";
    for (int i = 0; i < 200'000; ++i)
        text += (i ? ",\"" : "\"") + std::to_string(i) + "\":" + std::to_string(i);
    text += ",\"7\":-7}";
    const auto value = WireJson::parse(text);
    ASSERT_TRUE(value.ok());
    // The second "7" replaces the first one's value in place: the count stays at 200,000 and "0"
    // is still the first key.
    EXPECT_EQ(value->size(), 200'000u);
    EXPECT_EQ(value->at("7"), -7);
    EXPECT_EQ(value->items().begin().key(), "0");
}

struct DeepCase {
    const char* a;
    const char* b;
    bool equal;
};

class WireJsonDeepEqual : public ::testing::TestWithParam<DeepCase> {};

TEST_P(WireJsonDeepEqual, comparesObjectsAsMaps)
{
    const auto& c = GetParam();
    const auto a = ordered_json::parse(c.a);
    const auto b = ordered_json::parse(c.b);
    EXPECT_EQ(WireJson::deepEqual(a, b), c.equal) << c.a << " vs " << c.b;
    // The swapped call catches a comparison that walks one side: each key of {"a":1} is found in
    // {"a":1,"b":1}, yet they differ.
    EXPECT_EQ(WireJson::deepEqual(b, a), c.equal);
    // Unequal values may share a hash, so hashes are compared for equal pairs alone.
    if (c.equal) {
        EXPECT_EQ(WireJson::deepHash(a), WireJson::deepHash(b));
    }
}

// Key order is ignored but array order counts. Since 2 equals 2.0 and 0 equals -0.0, the hash must
// not depend on number kind or the sign of zero. A null member is not the same as a missing one.
INSTANTIATE_TEST_SUITE_P(
    Cases, WireJsonDeepEqual,
    ::testing::Values(DeepCase{R"({"a":1,"b":2})", R"({"b":2,"a":1})", true},
                      DeepCase{R"({"a":{"x":1,"y":[1,{"p":0,"q":1}]}})", R"({"a":{"y":[1,{"q":1,"p":0}],"x":1}})", true},
                      DeepCase{R"({"a":2})", R"({"a":2.0})", true}, DeepCase{R"([0])", R"([-0.0])", true},
                      DeepCase{R"([1,2])", R"([2,1])", false}, DeepCase{R"({"a":1})", R"({"a":1,"b":1})", false},
                      DeepCase{R"({"a":1})", R"({"b":1})", false}, DeepCase{R"({"a":null})", R"({})", false},
                      DeepCase{R"({"a":"1"})", R"({"a":1})", false}, DeepCase{R"([true])", R"([1])", false},
                      DeepCase{R"({"a":1,"b":2})", R"({"a":2,"b":1})", false}));

TEST(WireJson, dumpNeverThrows)
{
    // These bytes are not UTF-8, and nlohmann's own dump() throws on such text by default.
    ordered_json value = {{"bad", std::string("\xff\xfe")}};
    EXPECT_NO_THROW(WireJson::dump(value));
    EXPECT_EQ(WireJson::dump(ordered_json::parse(R"({"b":1,"a":[true,null]})")), R"({"b":1,"a":[true,null]})");
}

} // namespace
