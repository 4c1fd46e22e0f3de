#pragma once

// How to describe a wire record
// =============================
//
// A wire record is described once, as a list of its fields in declared order, each a
// kind (WireKind.h) and a name. The name is the JSON key, letter for letter.
//
//     // In the module's header (e.g. NotificationRecords.h); every line of the
//     // #define but the last ends in a backslash:
//     #define KORIMBA_EXAMPLE_DTO_FIELDS(F)
//         F(Text, id)
//         F(OptText, label)
//         F(Flag, enabled)
//         F(OptEnum<NotificationDisplayMode>, mode)
//         F(List<CustomNotificationAction>, actions)
//     KORIMBA_WIRE_RECORD(ExampleDto, KORIMBA_EXAMPLE_DTO_FIELDS)
//
//     // In the module's source (e.g. NotificationRecords.cpp):
//     KORIMBA_WIRE_RECORD_IMPL(ExampleDto, KORIMBA_EXAMPLE_DTO_FIELDS)
//
// The kinds (Text, OptText, Int, OptInt, Real, Bool, OptBool, Flag, DateTime, OptDateTime,
// Enum<E>, OptEnum<E>, Record<R>, OptRecord<R>, List<R>, TextList, Object, OptObject,
// SecretText, OptSecretText) and their reading rules are tabled in WireKind.h; a nested
// record or list element type must be declared before the record that uses it.
//
// A record that the program only sends uses KORIMBA_WIRE_WRITE_ONLY_RECORD and
// KORIMBA_WIRE_WRITE_ONLY_RECORD_IMPL instead: it has no reading operation.
//
// This yields `struct ExampleDto` with:
//   - one public member per field, of the kind's Value type (std::string, std::optional<...>,
//     std::vector<...>, WireDateTime, WireJsonObject, an enum, a nested record). The struct
//     is an aggregate: make one with designated initializers,
//     `ExampleDto{.id = "x", .enabled = true}`. Records are values: once
//     made, nobody changes them.
//   - `static WireResult<T> fromJson(const ordered_json&)`: the reading operation. Keys are
//     read in declared order; the first value that its kind rejects ends the read with a
//     WireError naming the field path ("alert.mode", "updates[2].update.time"). Never
//     throws. Keys the record does not name are ignored.
//   - `static WireResult<T> fromJson(ordered_json&&)`: the same, moving texts and held
//     objects out of the given JSON.
//   - `static WireResult<T> fromJsonText(std::string_view)`: decodes the text through
//     WireJson::parse (depth limit, no exceptions) and reads it. Use this for payloads.
//   - `ordered_json toJson() const`: the writing operation; every field in declared order,
//     none as null. Also reached by nlohmann's conversion: `ordered_json j = record;`.
//   - `std::string toString() const`: the text form, the JSON text of toJson() except that
//     SecretText fields show "***".
//   - `operator==` (field by field in declared order; held objects as maps) and
//     `std::size_t hashCode() const` (equal records hash equally); std::hash<T> works.
//   - `static constexpr std::string_view wireTypeName`: "ExampleDto".
// plus the free functions named after the record: `_$ExampleDtoFromJson(json)` and
// `_$ExampleDtoToJson(record)` (the reading and writing operations).
//
// JSON text from outside (REST bodies, MQTT payloads) goes through WireJson::parse or
// T::fromJsonText, never through nlohmann's parse: that is where the depth limit holds.
//
// A list of records at the top of a JSON answer (an array of objects) reads with
// wireListFromJson<T>(json).
//
// Adding a kind: give it a Value type, a read and a write in WireKind (see there), and make
// sure its Value has == and a wireHash overload below.

#include "api/wire/WireDateTime.h"
#include "api/wire/WireJson.h"
#include "api/wire/WireJsonObject.h"
#include "api/wire/WireKind.h"
#include "api/wire/WireResult.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Deep hashes of field values, agreeing with their ==.
inline std::size_t wireHashCombine(std::size_t seed, std::size_t h)
{
    return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
inline std::size_t wireHash(const std::string& v) { return std::hash<std::string>{}(v); }
inline std::size_t wireHash(std::int64_t v) { return std::hash<std::int64_t>{}(v); }
inline std::size_t wireHash(double v) { return std::hash<double>{}(v == 0 ? 0.0 : v); }
inline std::size_t wireHash(bool v) { return v ? 0x51ed27ULL : 0x2f1c3dULL; }
inline std::size_t wireHash(const WireDateTime& v) { return v.hashCode(); }
inline std::size_t wireHash(const WireJsonObject& v) { return v.hashCode(); }
template <WireEnumType E>
std::size_t wireHash(E v)
{
    return std::hash<std::size_t>{}(static_cast<std::size_t>(v)) ^ std::hash<std::string_view>{}(WireEnum<E>::typeName());
}
template <class R>
    requires requires(const R& r) { r.hashCode(); }
std::size_t wireHash(const R& v)
{
    return v.hashCode();
}
template <class T>
std::size_t wireHash(const std::optional<T>& v)
{
    return v ? wireHashCombine(0x6f7074ULL, wireHash(*v)) : 0x6e6f6e65ULL;
}
template <class T>
std::size_t wireHash(const std::vector<T>& v)
{
    std::size_t h = 0x6c697374ULL ^ v.size();
    for (const auto& e : v)
        h = wireHashCombine(h, wireHash(e));
    return h;
}

// Finds the fields of one JSON object. Keys usually come in declared order, so the
// entry after the last one found is tried first.
template <class J>
class WireObjectReader {
public:
    using Object = std::conditional_t<std::is_const_v<J>, const nlohmann::ordered_json::object_t,
                                      nlohmann::ordered_json::object_t>;
    // The vector under the ordered map, for access by position.
    using Items = std::conditional_t<std::is_const_v<J>, const nlohmann::ordered_json::object_t::Container,
                                     nlohmann::ordered_json::object_t::Container>;

    explicit WireObjectReader(J& object) : _items(object.template get_ref<Object&>()) {}

    J* find(std::string_view key)
    {
        const std::size_t n = _items.size();
        if (_next < n && _items[_next].first == key)
            return &_items[_next++].second;
        for (std::size_t i = 0; i < n; ++i) {
            if (_items[i].first == key) {
                _next = i + 1;
                return &_items[i].second;
            }
        }
        return nullptr;
    }

private:
    Items& _items;
    std::size_t _next = 0;
};

// Reads a record from any decoded JSON value; a non-object is a type failure.
template <class T, class J>
WireResult<T> wireReadRecord(J& json)
{
    try {
        if (!json.is_object())
            return WireError{WireError::Kind::type, {}, "expected an object"};
        T out{};
        WireError err;
        if (!T::wireRead(json, out, err))
            return err;
        return out;
    } catch (const std::exception& e) {
        return WireError{WireError::Kind::type, {}, e.what()};
    }
}

template <class T>
WireResult<T> wireReadRecordText(std::string_view text)
{
    auto json = WireJson::parse(text);
    if (!json)
        return json.error();
    return wireReadRecord<T>(json.value());
}

// Reads a JSON array of record objects; any other value, or a failing element, fails.
template <class T>
WireResult<std::vector<T>> wireListFromJson(const nlohmann::ordered_json& json)
{
    try {
        std::vector<T> out;
        WireError err;
        if (json.is_null() || !WireKind::List<T>::read(&json, out, err)) {
            if (json.is_null())
                return WireError{WireError::Kind::type, {}, "expected an array"};
            return err;
        }
        return out;
    } catch (const std::exception& e) {
        return WireError{WireError::Kind::type, {}, e.what()};
    }
}

template <class T>
std::size_t wireTypeHash()
{
    static const std::size_t h = std::hash<std::string_view>{}(T::wireTypeName);
    return h;
}

template <class T>
concept WireRecordType = requires(const T& t) {
    { T::wireTypeName } -> std::convertible_to<std::string_view>;
    { t.hashCode() } -> std::same_as<std::size_t>;
};

template <WireRecordType T>
struct std::hash<T> {
    std::size_t operator()(const T& v) const { return v.hashCode(); }
};

#define KORIMBA_WIRE_MEMBER_(Kind, name) WireKind::Kind::Value name{};
#define KORIMBA_WIRE_COUNT_(Kind, name) +1
#define KORIMBA_WIRE_READ_FIELD_(Kind, name)                                                       \
    if (!WireKind::Kind::read(reader.find(#name), out.name, err)) {                                \
        err.prependField(#name);                                                                   \
        return false;                                                                              \
    }
#define KORIMBA_WIRE_WRITE_FIELD_(Kind, name)                                                      \
    items.emplace_back(#name, nullptr);                                                            \
    WireKind::Kind::write(name, items.back().second, masked);
#define KORIMBA_WIRE_HASH_FIELD_(Kind, name) h = wireHashCombine(h, wireHash(name));

#define KORIMBA_WIRE_RECORD_COMMON_(T, FIELDS)                                                     \
    FIELDS(KORIMBA_WIRE_MEMBER_)                                                                   \
    static constexpr std::string_view wireTypeName = #T;                                          \
    static constexpr std::size_t wireFieldCount = 0 FIELDS(KORIMBA_WIRE_COUNT_);                   \
    nlohmann::ordered_json toJson() const { return wireWrite(false); }                            \
    std::string toString() const { return WireJson::dump(wireWrite(true)); }                      \
    nlohmann::ordered_json wireWrite(bool masked) const;                                          \
    std::size_t hashCode() const;                                                                  \
    bool operator==(const T&) const = default;

#define KORIMBA_WIRE_RECORD_FREE_(T)                                                               \
    inline nlohmann::ordered_json _$##T##ToJson(const T& record) { return record.toJson(); }      \
    inline void to_json(nlohmann::ordered_json& json, const T& record) { json = record.toJson(); }

#define KORIMBA_WIRE_RECORD(T, FIELDS)                                                             \
    struct T {                                                                                     \
        KORIMBA_WIRE_RECORD_COMMON_(T, FIELDS)                                                     \
        static WireResult<T> fromJson(const nlohmann::ordered_json& json)                          \
        {                                                                                          \
            return wireReadRecord<T>(json);                                                        \
        }                                                                                          \
        static WireResult<T> fromJson(nlohmann::ordered_json&& json)                               \
        {                                                                                          \
            return wireReadRecord<T>(json);                                                        \
        }                                                                                          \
        static WireResult<T> fromJsonText(std::string_view text) { return wireReadRecordText<T>(text); } \
        template <class J>                                                                         \
        static bool wireRead(J& object, T& out, WireError& err);                                   \
    };                                                                                             \
    KORIMBA_WIRE_RECORD_FREE_(T)                                                                   \
    inline WireResult<T> _$##T##FromJson(const nlohmann::ordered_json& json) { return T::fromJson(json); }

#define KORIMBA_WIRE_WRITE_ONLY_RECORD(T, FIELDS)                                                  \
    struct T {                                                                                     \
        KORIMBA_WIRE_RECORD_COMMON_(T, FIELDS)                                                     \
    };                                                                                             \
    KORIMBA_WIRE_RECORD_FREE_(T)

#define KORIMBA_WIRE_WRITE_ONLY_RECORD_IMPL(T, FIELDS)                                             \
    nlohmann::ordered_json T::wireWrite([[maybe_unused]] bool masked) const                        \
    {                                                                                              \
        nlohmann::ordered_json json(nlohmann::ordered_json::value_t::object);                      \
        auto& items = json.get_ref<nlohmann::ordered_json::object_t&>();                           \
        items.reserve(wireFieldCount);                                                             \
        FIELDS(KORIMBA_WIRE_WRITE_FIELD_)                                                          \
        return json;                                                                               \
    }                                                                                              \
    std::size_t T::hashCode() const                                                                \
    {                                                                                              \
        std::size_t h = wireTypeHash<T>();                                                         \
        FIELDS(KORIMBA_WIRE_HASH_FIELD_)                                                           \
        return h;                                                                                  \
    }

#define KORIMBA_WIRE_RECORD_IMPL(T, FIELDS)                                                        \
    KORIMBA_WIRE_WRITE_ONLY_RECORD_IMPL(T, FIELDS)                                                 \
    template <class J>                                                                             \
    bool T::wireRead(J& object, [[maybe_unused]] T& out, [[maybe_unused]] WireError& err)          \
    {                                                                                              \
        [[maybe_unused]] WireObjectReader<J> reader(object);                                       \
        FIELDS(KORIMBA_WIRE_READ_FIELD_)                                                           \
        return true;                                                                               \
    }                                                                                              \
    template bool T::wireRead<const nlohmann::ordered_json>(const nlohmann::ordered_json&, T&, WireError&); \
    template bool T::wireRead<nlohmann::ordered_json>(nlohmann::ordered_json&, T&, WireError&);
