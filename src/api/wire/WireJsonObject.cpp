/*
 * Keeps a decoded object as it came and leaves both equality and hashing to WireJson, so that the
 * two agree.
 */
#include "api/wire/WireJsonObject.h"

#include "api/wire/WireJson.h"

WireJsonObject::WireJsonObject(nlohmann::ordered_json json)
    : _json(json.is_object() ? std::move(json) : nlohmann::ordered_json::object())
{
}

// Linear scan; the pointer refers into _json and lasts no longer than this object.
const nlohmann::ordered_json* WireJsonObject::find(std::string_view key) const
{
    for (const auto& [k, v] : items())
        if (k == key)
            return &v;
    return nullptr;
}

bool WireJsonObject::operator==(const WireJsonObject& other) const
{
    return this == &other || WireJson::deepEqual(_json, other._json);
}

std::size_t WireJsonObject::hashCode() const
{
    return WireJson::deepHash(_json);
}
