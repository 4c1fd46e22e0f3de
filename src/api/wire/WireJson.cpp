/*
 * Turns JSON text into ordered_json trees and back, and compares and hashes such trees as values.
 * Decoding is handed to WireJsonParser, whose depth limit also bounds the recursion of deepEqual
 * and deepHash over what it returns. Those two have to change together: values that deepEqual
 * treats as equal, such as reordered keys or 2 and 2.0, need the same result from deepHash.
 */
#include "api/wire/WireJson.h"

#include "api/wire/WireJsonParser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

using nlohmann::ordered_json;

// Malformed text, too deep nesting and exhausted memory share one error kind, so the message alone
// tells them apart.
WireResult<ordered_json> WireJson::parse(std::string_view text)
{
    try {
        WireJsonParser parser(text, kMaxDepth);
        auto value = parser.parse();
        if (!value)
            return WireError{WireError::Kind::invalidJson, {}, parser.error()};
        return std::move(*value);
    } catch (const std::exception&) {
        // Only allocation failure can get here.
        return WireError{WireError::Kind::invalidJson, {}, "out of memory"};
    }
}

std::string WireJson::dump(const ordered_json& value)
{
    try {
        // Indent -1 selects the compact form, and false leaves non-ASCII characters as UTF-8
        // instead of escaping them.
        return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    } catch (const std::exception&) {
        return "null";
    }
}

namespace {

bool isNumber(const ordered_json& v) { return v.is_number(); }

bool numbersEqual(const ordered_json& a, const ordered_json& b)
{
    // nlohmann compares mixed integer and float kinds by value.
    return a == b;
}

std::size_t mix(std::size_t h)
{
    // splitmix64 finaliser: spreads the bits so that sums of hashes stay distinct.
    std::uint64_t x = h;
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return static_cast<std::size_t>(x);
}

// Order matters here, so [1,2] and [2,1] normally hash apart. Since mix(0) is 0, the added
// constant is what still moves a zero seed when a zero hash comes in.
std::size_t combine(std::size_t seed, std::size_t h)
{
    return seed ^ (mix(h) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace

bool WireJson::deepEqual(const ordered_json& a, const ordered_json& b)
{
    // Numbers go before the type test because 2 and 2.0 are stored as different types.
    if (isNumber(a) && isNumber(b))
        return numbersEqual(a, b);
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case ordered_json::value_t::object: {
        const ordered_json::object_t& ma = a.get_ref<const ordered_json::object_t&>();
        const ordered_json::object_t& mb = b.get_ref<const ordered_json::object_t&>();
        // The base vector gives access by position, which the map's own operator[] by key hides.
        const ordered_json::object_t::Container& oa = ma;
        const ordered_json::object_t::Container& ob = mb;
        if (oa.size() != ob.size())
            return false;
        for (std::size_t i = 0; i < oa.size(); ++i) {
            const auto& [key, value] = oa[i];
            // Same position first: objects written by the same code keep their order.
            const ordered_json* other = nullptr;
            if (ob[i].first == key) {
                other = &ob[i].second;
            } else {
                // {"a":1,"b":2} against {"b":2,"a":1} misses at position 0 and finds "a" by linear
                // search. With equal sizes and unique keys, checking one direction is enough.
                auto it = mb.find(key);
                if (it == mb.end())
                    return false;
                other = &it->second;
            }
            if (!deepEqual(value, *other))
                return false;
        }
        return true;
    }
    case ordered_json::value_t::array: {
        const auto& aa = a.get_ref<const ordered_json::array_t&>();
        const auto& ab = b.get_ref<const ordered_json::array_t&>();
        if (aa.size() != ab.size())
            return false;
        for (std::size_t i = 0; i < aa.size(); ++i)
            if (!deepEqual(aa[i], ab[i]))
                return false;
        return true;
    }
    default:
        return a == b;
    }
}

std::size_t WireJson::deepHash(const ordered_json& v)
{
    switch (v.type()) {
    case ordered_json::value_t::null:
        return 0x6e756c6cULL;
    case ordered_json::value_t::boolean:
        return v.get<bool>() ? 0x74727565ULL : 0x66616c73ULL;
    case ordered_json::value_t::number_integer:
    case ordered_json::value_t::number_unsigned:
    case ordered_json::value_t::number_float: {
        // Numbers that compare equal across kinds (2 and 2.0) must hash alike.
        double d = v.get<double>();
        if (d == 0)
            d = 0; // folds -0.0 into 0.0
        return std::hash<double>{}(d);
    }
    case ordered_json::value_t::string:
        return std::hash<std::string>{}(v.get_ref<const std::string&>());
    case ordered_json::value_t::array: {
        // The start value differs from the one for objects, so [] and {} hash apart.
        std::size_t h = 0x61727279ULL;
        for (const auto& e : v.get_ref<const ordered_json::array_t&>())
            h = combine(h, deepHash(e));
        return h;
    }
    case ordered_json::value_t::object: {
        // Order-independent: a sum of mixed entry hashes.
        std::size_t h = 0x6f626a65ULL;
        for (const auto& [key, value] : v.get_ref<const ordered_json::object_t&>())
            h += mix(combine(std::hash<std::string>{}(key), deepHash(value)));
        return h;
    }
    case ordered_json::value_t::binary:
    case ordered_json::value_t::discarded:
        // Binary values all share the hash 0, which still agrees with equality; the parser yields
        // neither kind.
        break;
    }
    return 0;
}
