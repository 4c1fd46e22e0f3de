/*
 * Checks the strict Base64 used on the wire, where a text decodes whole or is refused with
 * nullopt. A table fixes the accepted and refused forms, a loop compares the encoder with Qt's and
 * decodes its output again, and the last test takes a binary file through a sound record.
 */
#include "api/wire/SoundRecords.h"
#include "api/wire/WireBase64.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct DecodeCase {
    const char* text;
    std::optional<std::string> bytes; // nullopt: refused
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class WireBase64Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(WireBase64Decode, decodesStrictlyOrRefusesWhole)
{
    const auto& c = GetParam();
    // Optionals are compared, so an empty result and a refusal stay distinct: "" must give an
    // empty string, not nullopt.
    EXPECT_EQ(WireBase64::decode(c.text), c.bytes);
}

// "Zg==" and "Zh==" differ only in bits that belong to no byte: "g" is 100000 and "h" is 100001,
// and the last four bits are unused. Accepting both would give one byte string two spellings. The
// bytes of "+/8A" end in zero, so that string needs its length of 3 stated.
INSTANTIATE_TEST_SUITE_P(
    Cases, WireBase64Decode,
    testing::Values(DecodeCase{"", std::string()}, DecodeCase{"Zg==", "f"}, DecodeCase{"Zm8=", "fo"},
                    DecodeCase{"Zm9v", "foo"}, DecodeCase{"Zm9vYmFy", "foobar"},
                    DecodeCase{"+/8A", std::string("\xfb\xff\x00", 3)},
                    // Not whole groups, or padding missing.
                    DecodeCase{"Zg", std::nullopt}, DecodeCase{"Zm9", std::nullopt}, DecodeCase{"Zm9vY", std::nullopt},
                    // Padding anywhere but at the end, or too much of it.
                    DecodeCase{"Zg==Zm9v", std::nullopt}, DecodeCase{"Z===", std::nullopt},
                    DecodeCase{"====", std::nullopt}, DecodeCase{"Zm=v", std::nullopt},
                    // Outside the alphabet: URL-safe letters, blanks, line breaks, a data prefix.
                    DecodeCase{"-_8A", std::nullopt}, DecodeCase{"Zm 9YmFy", std::nullopt},
                    DecodeCase{"Zm9vYm\r\nZm9v", std::nullopt}, DecodeCase{"Zm9vYmF\xff", std::nullopt},
                    DecodeCase{"data:audio/wav;base64,Zm9v", std::nullopt},
                    // Unused bits before the padding must be zero.
                    DecodeCase{"Zh==", std::nullopt}, DecodeCase{"Zm9=", std::nullopt}));

TEST(WireBase64, encodesLikeQtAndDecodesBackEveryLength)
{
    // The fixed seed gives the same bytes in every run, so a failing length can be reproduced.
    QRandomGenerator random(20240305);
    // Lengths 0 to 199 include every remainder by three, and so texts with no, one and two padding
    // characters.
    for (int length = 0; length < 200; ++length) {
        QByteArray bytes(length, Qt::Uninitialized);
        for (auto& b : bytes)
            b = static_cast<char>(random.bounded(256));
        // The size is passed along because random bytes may include zeros, which would end a C
        // string early.
        const std::string text = WireBase64::encode(std::string_view(bytes.constData(), bytes.size()));
        ASSERT_EQ(text, bytes.toBase64().toStdString()) << length;
        const auto decoded = WireBase64::decode(text);
        ASSERT_TRUE(decoded) << length;
        ASSERT_EQ(*decoded, bytes.toStdString()) << length;
    }
}

TEST(WireBase64, soundFileComesBackByteForByteFromItsRecord)
{
    // A minimal WAV file: header plus a few samples, zero bytes included.
    std::string wav("RIFF\x2c\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00"
                    "\x80\x3e\x00\x00\x02\x00\x10\x00"
                    "data\x08\x00\x00\x00\x00\x00\xff\x7f\x00\x80\x01\x00",
                    52);
    // The file's length of 52, a 44-byte header and 8 bytes of samples, is given explicitly;
    // otherwise the string would stop at the first zero in the size field.
    const auto sound = NotificationSoundDto::fromJson(
        {{"id", 3}, {"name", "Beep"}, {"data", WireBase64::encode(wav)}, {"version", 1}});
    ASSERT_TRUE(sound) << sound.error().describe();
    // The record keeps its data as Base64 text, so decoding is a separate step after fromJson.
    EXPECT_EQ(WireBase64::decode(sound->data), wav);

    EXPECT_EQ(WireBase64::encode(""), "");
}

} // namespace
