#pragma once

#include "api/wire/WireResult.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

// JSON text in and out of the wire layer, and the deep comparison of decoded JSON.
//
// Every JSON text that comes from outside (REST answers, MQTT payloads, custom data
// inside an update) is decoded through parse(): it never throws, and it refuses JSON
// nested deeper than kMaxDepth so that no recursive walk over the decoded value
// (equality, hash, encoding) can run out of stack.
class WireJson {
public:
    // Containers (objects and arrays) nested deeper than this make the text invalid.
    static constexpr std::size_t kMaxDepth = 256;

    // Decodes one JSON value (strict RFC 8259). Keys keep their order; a repeated key keeps
    // its first position and its last value. A failure is Kind::invalidJson.
    static WireResult<nlohmann::ordered_json> parse(std::string_view text);

    // Compact JSON text. Never throws: text that is not valid UTF-8 (only possible in
    // values made by the program itself) is written with replacement characters.
    static std::string dump(const nlohmann::ordered_json& value);

    // Deep equality in which objects are maps: the same keys with deeply equal values,
    // key order irrelevant; arrays element by element; numbers by value (2 == 2.0).
    static bool deepEqual(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b);
    // A hash that agrees with deepEqual.
    static std::size_t deepHash(const nlohmann::ordered_json& value);
};
