#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>

// A JSON object that a wire record holds unchanged (text keys, any values). It keeps
// the decoded key order, compares as a map (key order irrelevant) and hashes to match.
class WireJsonObject {
public:
    WireJsonObject() : _json(nlohmann::ordered_json::object()) {}
    // `json` must be an object; anything else is replaced by an empty object.
    explicit WireJsonObject(nlohmann::ordered_json json);

    const nlohmann::ordered_json& json() const { return _json; }
    // The object's entries in their decoded order.
    const nlohmann::ordered_json::object_t& items() const
    {
        return _json.get_ref<const nlohmann::ordered_json::object_t&>();
    }
    bool empty() const { return items().empty(); }
    // The value under `key`, or nullptr.
    const nlohmann::ordered_json* find(std::string_view key) const;

    bool operator==(const WireJsonObject& other) const;
    std::size_t hashCode() const;

private:
    nlohmann::ordered_json _json;
};
