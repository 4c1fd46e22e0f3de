#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A strict JSON (RFC 8259) decoder into nlohmann::ordered_json, used by WireJson::parse.
//
// It decodes what nlohmann's own parser decodes, to the same value (integers as signed or
// unsigned 64-bit when they fit, otherwise as doubles; a repeated key keeps its first
// position and its last value), but about twice as fast, and it refuses nesting deeper
// than its limit while decoding instead of in a separate pass. It never throws on bad input.
class WireJsonParser {
public:
    explicit WireJsonParser(std::string_view text, std::size_t maxDepth);

    // The decoded value, or nullopt with error() set.
    std::optional<nlohmann::ordered_json> parse();

    // Why parse() failed: "... at byte N".
    const std::string& error() const { return _error; }
    // Set when the failure was the depth limit.
    bool tooDeep() const { return _tooDeep; }

private:
    bool parseValue(nlohmann::ordered_json& out, std::size_t depth);
    bool parseObject(nlohmann::ordered_json& out, std::size_t depth);
    bool parseArray(nlohmann::ordered_json& out, std::size_t depth);
    bool parseString(std::string& out);
    bool parseNumber(nlohmann::ordered_json& out);
    bool parseLiteral(std::string_view word);
    bool parseHex4(unsigned& out);
    void skipWhitespace();
    bool fail(const char* what);

    const char* _begin;
    const char* _p;
    const char* _end;
    std::size_t _maxDepth;
    std::string _error;
    bool _tooDeep = false;
};
