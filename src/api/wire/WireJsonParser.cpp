/*
 * Recursive-descent JSON decoder that walks one cursor, _p, over the text and builds the
 * ordered_json tree in place. parse() starts parseValue, which picks a reader by the first
 * character; objects and arrays call back into parseValue with a depth that grows by one per
 * container. Each reader leaves _p just past what it consumed. On bad input it returns false
 * through fail(), and the callers pass that false up until parse() drops the partial tree.
 */
#include "api/wire/WireJsonParser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

using nlohmann::ordered_json;

namespace {

// Objects with more keys than this get a key index, so that checking each new key
// against the earlier ones stays linear overall.
constexpr std::size_t kIndexedObjectSize = 16;

} // namespace

// Only pointers into the text are kept, so the text must stay alive and unchanged until parse()
// has returned.
WireJsonParser::WireJsonParser(std::string_view text, std::size_t maxDepth)
    : _begin(text.data()), _p(text.data()), _end(text.data() + text.size()), _maxDepth(maxDepth)
{
}

// Good for one call per instance, since neither the cursor nor the error is reset here.
std::optional<ordered_json> WireJsonParser::parse()
{
    ordered_json value;
    skipWhitespace();
    if (!parseValue(value, 0))
        return std::nullopt;
    skipWhitespace();
    // Without this check "1 2" would decode as 1; it fails at byte 2 instead.
    if (_p != _end) {
        fail("unexpected text after the value");
        return std::nullopt;
    }
    return value;
}

// Keeps the first message only, with the zero-based byte offset of the cursor at that moment. It
// returns false so that a reader can fail in a single return statement.
bool WireJsonParser::fail(const char* what)
{
    if (_error.empty())
        _error = std::string(what) + " at byte " + std::to_string(_p - _begin);
    return false;
}

void WireJsonParser::skipWhitespace()
{
    while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t'))
        ++_p;
}

// The cursor must already be past any whitespace. `depth` counts the containers around this value:
// with a limit of 2, [[1]] passes because the inner array gets depth 2, while a third bracket gets
// 3 and is refused. Scalars add no depth.
bool WireJsonParser::parseValue(ordered_json& out, std::size_t depth)
{
    if (_p == _end)
        return fail("unexpected end of text");
    switch (*_p) {
    case '{':
        return parseObject(out, depth + 1);
    case '[':
        return parseArray(out, depth + 1);
    case '"': {
        std::string s;
        if (!parseString(s))
            return false;
        out = std::move(s);
        return true;
    }
    case 't':
        if (!parseLiteral("true"))
            return false;
        out = true;
        return true;
    case 'f':
        if (!parseLiteral("false"))
            return false;
        out = false;
        return true;
    case 'n':
        if (!parseLiteral("null"))
            return false;
        out = nullptr;
        return true;
    default:
        if (*_p == '-' || (*_p >= '0' && *_p <= '9'))
            return parseNumber(out);
        return fail("unexpected character");
    }
}

// What follows the word is not looked at: "truex" passes here and is refused by the caller, which
// finds "x" where the text, or a separator, should come next.
bool WireJsonParser::parseLiteral(std::string_view word)
{
    if (static_cast<std::size_t>(_end - _p) < word.size() || std::memcmp(_p, word.data(), word.size()) != 0)
        return fail("invalid literal");
    _p += word.size();
    return true;
}

bool WireJsonParser::parseObject(ordered_json& out, std::size_t depth)
{
    // Tested before anything is consumed or recursed into, so the stack stays bounded and the
    // reported offset is that of the bracket.
    if (depth > _maxDepth) {
        _tooDeep = true;
        return fail("nesting too deep");
    }
    ++_p; // '{'
    out = ordered_json(ordered_json::value_t::object);
    // Going through the base vector allows positional access and appending without the map's own
    // duplicate search, which the loop below replaces.
    auto& items = static_cast<ordered_json::object_t::Container&>(out.get_ref<ordered_json::object_t&>());
    // Maps a key to its position rather than its address, because growing `items` moves the
    // entries.
    std::unordered_map<std::string, std::size_t> index;
    skipWhitespace();
    if (_p < _end && *_p == '}') {
        ++_p;
        return true;
    }
    // Most wire objects have a handful of keys; one allocation covers them.
    items.reserve(8);
    std::string key;
    while (true) {
        skipWhitespace();
        if (_p == _end || *_p != '"')
            return fail("expected a key");
        key.clear();
        if (!parseString(key))
            return false;
        skipWhitespace();
        if (_p == _end || *_p != ':')
            return fail("expected ':'");
        ++_p;
        skipWhitespace();

        // A repeated key keeps its first position and takes the last value.
        ordered_json* slot = nullptr;
        // Up to 15 stored keys are scanned directly. The 17th distinct key finds 16 entries, so
        // the index is built from them once and then kept up to date with each added key.
        if (items.size() < kIndexedObjectSize) {
            for (auto& item : items)
                if (item.first == key) {
                    slot = &item.second;
                    break;
                }
        } else {
            if (index.empty())
                for (std::size_t i = 0; i < items.size(); ++i)
                    index.emplace(items[i].first, i);
            auto it = index.find(key);
            if (it != index.end())
                slot = &items[it->second].second;
        }
        if (slot) {
            // {"a":1,"b":2,"a":3} becomes a=3, b=2. The slot stays valid meanwhile, as parsing a
            // nested value does not grow this object's `items`.
            if (!parseValue(*slot, depth))
                return false;
        } else {
            // Must come before the append: items.size() is still the new entry's position, and
            // `key` has not been moved from yet.
            if (!index.empty())
                index.emplace(key, items.size());
            items.emplace_back(std::move(key), nullptr);
            key = std::string();
            if (!parseValue(items.back().second, depth))
                return false;
        }

        skipWhitespace();
        if (_p == _end)
            return fail("unexpected end of text");
        // After a comma the loop insists on another key, so {"a":1,} is refused.
        if (*_p == ',') {
            ++_p;
            continue;
        }
        if (*_p == '}') {
            ++_p;
            return true;
        }
        return fail("expected ',' or '}'");
    }
}

bool WireJsonParser::parseArray(ordered_json& out, std::size_t depth)
{
    if (depth > _maxDepth) {
        _tooDeep = true;
        return fail("nesting too deep");
    }
    ++_p; // '['
    out = ordered_json(ordered_json::value_t::array);
    auto& items = out.get_ref<ordered_json::array_t&>();
    skipWhitespace();
    // The empty array needs its own exit, because the loop requires a value on each pass; that is
    // also why [1,] fails.
    if (_p < _end && *_p == ']') {
        ++_p;
        return true;
    }
    while (true) {
        skipWhitespace();
        // The element is added as null and filled in place. The reference holds because `items`
        // grows again only on the next pass.
        items.emplace_back();
        if (!parseValue(items.back(), depth))
            return false;
        skipWhitespace();
        if (_p == _end)
            return fail("unexpected end of text");
        if (*_p == ',') {
            ++_p;
            continue;
        }
        if (*_p == ']') {
            ++_p;
            return true;
        }
        return fail("expected ',' or ']'");
    }
}

// Expects the cursor just after the "u". Each digit shifts the result by four bits, so "00e9"
// gives 0xE9.
bool WireJsonParser::parseHex4(unsigned& out)
{
    if (_end - _p < 4)
        return fail("invalid escape");
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *_p++;
        out <<= 4;
        if (c >= '0' && c <= '9')
            out |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            out |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            out |= static_cast<unsigned>(c - 'A' + 10);
        else
            return fail("invalid escape");
    }
    return true;
}

namespace {

// Splits the code point into six-bit groups behind a lead byte: 0xE9 becomes 0xC3 0xA9. The caller
// must rule out surrogates, which would otherwise be written as invalid UTF-8.
void appendUtf8(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Length of the well-formed UTF-8 sequence at p (RFC 3629), or 0.
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char c = p[0];
    // Tests the bound before reading, so a sequence cut off by the end of the text counts as
    // malformed.
    auto cont = [&](std::ptrdiff_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return p + i < end && p[i] >= lo && p[i] <= hi;
    };
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    // The narrower second byte refuses overlong forms, meaning values below 0x800 written in three
    // bytes; the 0xF0 case does the same for values below 0x10000.
    if (c == 0xE0)
        return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        return cont(1) && cont(2) ? 3 : 0;
    // A second byte above 0x9F would encode a surrogate, 0xD800 to 0xDFFF.
    if (c == 0xED)
        return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xF0)
        return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3)
        return cont(1) && cont(2) && cont(3) ? 4 : 0;
    // Caps the result at 0x10FFFF, the last Unicode code point.
    if (c == 0xF4)
        return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

} // namespace

// Appends to `out` without clearing it, so callers pass an empty string. The cursor must be on the
// opening quote.
bool WireJsonParser::parseString(std::string& out)
{
    ++_p; // opening quote
    while (true) {
        // Copy the run of plain ASCII in one go.
        const char* run = _p;
        while (_p < _end) {
            // Plain char may be signed, in which case bytes from 0x80 up would be negative and
            // look like control characters.
            const auto c = static_cast<unsigned char>(*_p);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                break;
            ++_p;
        }
        out.append(run, static_cast<std::size_t>(_p - run));
        if (_p == _end)
            return fail("unterminated string");
        const auto c = static_cast<unsigned char>(*_p);
        if (c == '"') {
            ++_p;
            return true;
        }
        if (c < 0x20)
            return fail("control character in string");
        if (c >= 0x80) {
            const std::size_t n = utf8SequenceLength(reinterpret_cast<const unsigned char*>(_p),
                                                     reinterpret_cast<const unsigned char*>(_end));
            if (n == 0)
                return fail("invalid UTF-8 in string");
            out.append(_p, n);
            _p += n;
            continue;
        }
        // Escape.
        ++_p;
        if (_p == _end)
            return fail("unterminated string");
        const char e = *_p++;
        switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
            unsigned cp = 0;
            if (!parseHex4(cp))
                return false;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                // A high surrogate must be followed by an escaped low surrogate.
                if (_end - _p < 2 || _p[0] != '\\' || _p[1] != 'u')
                    return fail("unpaired surrogate");
                _p += 2;
                unsigned low = 0;
                if (!parseHex4(low))
                    return false;
                if (low < 0xDC00 || low > 0xDFFF)
                    return fail("unpaired surrogate");
                // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The largest pair gives 0x10FFFF.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                return fail("unpaired surrogate");
            }
            appendUtf8(out, cp);
            break;
        }
        default:
            return fail("invalid escape");
        }
    }
}

// Checks the JSON grammar by hand before converting, because from_chars alone would also accept
// forms such as "01" or "1.".
bool WireJsonParser::parseNumber(ordered_json& out)
{
    const char* start = _p;
    bool isInteger = true;
    if (*_p == '-')
        ++_p;
    if (_p == _end)
        return fail("invalid number");
    // A leading zero ends the integer part. In "012" the cursor stops at "1", which the caller
    // then refuses.
    if (*_p == '0') {
        ++_p;
    } else if (*_p >= '1' && *_p <= '9') {
        while (_p < _end && *_p >= '0' && *_p <= '9')
            ++_p;
    } else {
        return fail("invalid number");
    }
    if (_p < _end && *_p == '.') {
        isInteger = false;
        ++_p;
        if (_p == _end || *_p < '0' || *_p > '9')
            return fail("invalid number");
        while (_p < _end && *_p >= '0' && *_p <= '9')
            ++_p;
    }
    if (_p < _end && (*_p == 'e' || *_p == 'E')) {
        isInteger = false;
        ++_p;
        if (_p < _end && (*_p == '+' || *_p == '-'))
            ++_p;
        if (_p == _end || *_p < '0' || *_p > '9')
            return fail("invalid number");
        while (_p < _end && *_p >= '0' && *_p <= '9')
            ++_p;
    }

    if (isInteger) {
        // The sign decides the stored kind: -5 becomes a signed integer, 5 an unsigned one.
        // Unsigned reading keeps 18446744073709551615 exact, while one more falls through to
        // double.
        if (*start == '-') {
            std::int64_t v = 0;
            const auto r = std::from_chars(start, _p, v);
            if (r.ec == std::errc() && r.ptr == _p) {
                out = v;
                return true;
            }
        } else {
            std::uint64_t v = 0;
            const auto r = std::from_chars(start, _p, v);
            if (r.ec == std::errc() && r.ptr == _p) {
                out = v;
                return true;
            }
        }
        // Too large for 64 bits: a double, as nlohmann does.
    }
    double d = 0;
    const auto r = std::from_chars(start, _p, d);
    // An out-of-range result still reports the full length, so 1e400 and 1e-400 both pass this
    // test and are told apart below.
    if (r.ptr != _p)
        return fail("invalid number");
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero (or the nearest subnormal); overflow is refused, as
        // nlohmann's parser refuses it.
        d = std::strtod(std::string(start, _p).c_str(), nullptr);
        if (!std::isfinite(d))
            return fail("number overflow");
    }
    out = d;
    return true;
}
