/*
 * Converts between raw bytes and padded base64, three bytes to four characters. One alphabet
 * string serves both directions: encoding indexes it, decoding looks characters up in a reverse
 * table computed from it at compile time. The decoder runs the groups before the last through a
 * plain loop into a presized buffer, then treats the last group separately because only there may
 * padding stand. The calls share nothing but constant tables, so they are independent of each
 * other.
 */
#include "api/wire/WireBase64.h"

#include <array>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

// Built from kAlphabet so the two directions cannot disagree. "=" is not in the alphabet and so
// stays kInvalid, which is how padding in an early group gets refused.
constexpr std::array<std::uint8_t, 256> kDecode = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(kInvalid);
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}();

std::uint8_t sextet(char c)
{
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    return kDecode[static_cast<unsigned char>(c)];
}

} // namespace

std::string WireBase64::encode(std::string_view bytes)
{
    std::string out;
    // The exact output size: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // For example "Man" is 0x4D616E, which splits into 19, 22, 5, 46 and gives "TWFu".
        const std::uint32_t n = (std::uint32_t(p[i]) << 16) | (std::uint32_t(p[i + 1]) << 8) | p[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        // The missing bytes count as zero, so the unused bits come out zero, as decode requires:
        // "M" gives "TQ==".
        const std::uint32_t n = std::uint32_t(p[i]) << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t n = (std::uint32_t(p[i]) << 16) | (std::uint32_t(p[i + 1]) << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> WireBase64::decode(std::string_view text)
{
    // With the empty text answered below, this also guarantees a last group of four, so the
    // subtraction of 4 cannot wrap.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    if (text.empty())
        return out;

    // All groups but the last carry no padding. Valid sextets are below 64, so one OR
    // of the four finds any character outside the alphabet.
    const std::size_t full = text.size() - 4;
    // Sized for the full groups only; the bytes of the last group are appended after them.
    out.resize(full / 4 * 3);
    char* w = out.data();
    for (std::size_t i = 0; i < full; i += 4) {
        const std::uint8_t a = sextet(text[i]), b = sextet(text[i + 1]), c = sextet(text[i + 2]),
                           d = sextet(text[i + 3]);
        if ((a | b | c | d) > 63)
            return std::nullopt;
        const std::uint32_t n = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6) | d;
        *w++ = static_cast<char>(n >> 16);
        *w++ = static_cast<char>((n >> 8) & 0xFF);
        *w++ = static_cast<char>(n & 0xFF);
    }

    const std::string_view last = text.substr(full);
    // Padding cannot stand in the first two places: "=" gives kInvalid here, so "====" is refused.
    const std::uint8_t a = sextet(last[0]), b = sextet(last[1]);
    if (a == kInvalid || b == kInvalid)
        return std::nullopt;
    if (last[2] == '=') {
        // "xx==": one byte; the low four bits of the second character are unused.
        if (last[3] != '=' || (b & 0x0F) != 0)
            return std::nullopt;
        out += static_cast<char>((a << 2) | (b >> 4));
        return out;
    }
    const std::uint8_t c = sextet(last[2]);
    if (c == kInvalid)
        return std::nullopt;
    if (last[3] == '=') {
        // "xxx=": two bytes; the low two bits of the third character are unused.
        if ((c & 0x03) != 0)
            return std::nullopt;
        out += static_cast<char>((a << 2) | (b >> 4));
        out += static_cast<char>(((b & 0x0F) << 4) | (c >> 2));
        return out;
    }
    const std::uint8_t d = sextet(last[3]);
    if (d == kInvalid)
        return std::nullopt;
    out += static_cast<char>((a << 2) | (b >> 4));
    out += static_cast<char>(((b & 0x0F) << 4) | (c >> 2));
    out += static_cast<char>(((c & 0x03) << 6) | d);
    return out;
}
