#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Wire enums: members travel as integer values; the first member of every enum is
// `swaggerGeneratedUnknown`, which has no value, is written as null and is what a
// required field reads for an absent or unmatched value.
//
// Declaring one (the #define continues on its second line with a backslash):
//
//     #define KORIMBA_NOTIFICATION_TYPE_MEMBERS(M)
//         M(simpletext, 0) M(labreport, 1) M(patientalarm, 2) M(undeliverablenotification, 3)
//     KORIMBA_WIRE_ENUM(NotificationType, notificationType, KORIMBA_NOTIFICATION_TYPE_MEMBERS)
//
// This declares `enum class NotificationType { swaggerGeneratedUnknown, simpletext, ... }`,
// its traits, and the readers `notificationTypeFromJson(json)` (required fields:
// `swaggerGeneratedUnknown` when nothing matches) and `notificationTypeNullableFromJson(json)`
// (optional fields: nullopt when absent, null or unmatched). The second macro argument is
// the enum's name with a lower-case first letter, which the readers are named after.
//
// Two modules may each declare an enum of the same wire name (`LocationType`,
// `NotificationType`, `NotificationStatus`); the copies are distinct C++ types. The
// notification-service module's copy has the plain C++ name, the others carry their
// module's prefix and keep the wire name for their text form:
//     KORIMBA_WIRE_ENUM_NAMED(HistoryLocationType, "LocationType", historyLocationType, MEMBERS)
//
// A member whose wire name begins with "$" is written with a trailing underscore in C++:
// `M(new_, 0)` is the member "$new" (text form "NotificationStatus.$new").
//
// Generic access, for any wire enum E:
//     WireEnum<E>::values          all members in declared order (std::array)
//     WireEnum<E>::wireValue(e)    the integer value, nullopt for swaggerGeneratedUnknown
//     WireEnum<E>::toString(e)     "NotificationType.simpletext"
//     WireEnum<E>::memberName(e)   "simpletext" ("$new" for new_)
//     WireEnum<E>::fromJson(v), WireEnum<E>::nullableFromJson(v)
//     WireEnum<E>::toJson(e)       the integer value or null
//     wireEnumConvert<To>(e)       the member of another module's copy at the same position
//     toString(e)                  same as WireEnum<E>::toString(e)

template <class E>
struct WireEnumMember {
    E member;
    std::string_view name;  // C++ name, trailing "_" of a "$" member included
    bool hasValue;
    std::int64_t value;
};

// Specialised by KORIMBA_WIRE_ENUM for each enum.
template <class E>
struct WireEnumTraits;

template <class E>
concept WireEnumType = requires { WireEnumTraits<E>::members; };

template <WireEnumType E>
class WireEnum {
public:
    static constexpr std::size_t count = WireEnumTraits<E>::members.size();

    static constexpr std::array<E, count> values = [] {
        std::array<E, count> out{};
        for (std::size_t i = 0; i < count; ++i)
            out[i] = WireEnumTraits<E>::members[i].member;
        return out;
    }();

    static constexpr std::string_view typeName() { return WireEnumTraits<E>::typeName; }

    static constexpr std::size_t position(E e) { return static_cast<std::size_t>(e); }

    static constexpr std::optional<std::int64_t> wireValue(E e)
    {
        const auto& m = WireEnumTraits<E>::members[position(e)];
        return m.hasValue ? std::optional<std::int64_t>(m.value) : std::nullopt;
    }

    static std::string memberName(E e)
    {
        const std::string_view name = WireEnumTraits<E>::members[position(e)].name;
        if (!name.empty() && name.back() == '_')
            return "$" + std::string(name.substr(0, name.size() - 1));
        return std::string(name);
    }

    static std::string toString(E e) { return std::string(typeName()) + "." + memberName(e); }

    // The first member whose value equals the number; a JSON number with a zero fraction
    // matches too, a string never does.
    static std::optional<E> match(const nlohmann::ordered_json& v)
    {
        std::int64_t n = 0;
        switch (v.type()) {
        case nlohmann::ordered_json::value_t::number_integer:
            n = v.get<std::int64_t>();
            break;
        case nlohmann::ordered_json::value_t::number_unsigned: {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT64_MAX))
                return std::nullopt;
            n = static_cast<std::int64_t>(u);
            break;
        }
        case nlohmann::ordered_json::value_t::number_float: {
            const double d = v.get<double>();
            // Every member value is small; a range check keeps the cast defined.
            if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2e18 || d > 9.2e18)
                return std::nullopt;
            n = static_cast<std::int64_t>(d);
            break;
        }
        default:
            return std::nullopt;
        }
        for (const auto& m : WireEnumTraits<E>::members)
            if (m.hasValue && m.value == n)
                return m.member;
        return std::nullopt;
    }

    static E fromJson(const nlohmann::ordered_json& v) { return match(v).value_or(E::swaggerGeneratedUnknown); }
    static std::optional<E> nullableFromJson(const nlohmann::ordered_json& v) { return match(v); }

    static nlohmann::ordered_json toJson(E e)
    {
        const auto v = wireValue(e);
        return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
    }
};

template <WireEnumType E>
std::string toString(E e)
{
    return WireEnum<E>::toString(e);
}

// Converts between two modules' copies of the same enum, by position.
template <WireEnumType To, WireEnumType From>
constexpr To wireEnumConvert(From e)
{
    static_assert(WireEnum<To>::count == WireEnum<From>::count, "copies must have the same members");
    return static_cast<To>(static_cast<std::size_t>(e));
}

#define KORIMBA_WIRE_ENUM_IDENT_(name, value) name,
#define KORIMBA_WIRE_ENUM_ENTRY_(name, value) {Self::name, #name, true, value},

#define KORIMBA_WIRE_ENUM(Enum, lowerEnum, MEMBERS) KORIMBA_WIRE_ENUM_NAMED(Enum, #Enum, lowerEnum, MEMBERS)

#define KORIMBA_WIRE_ENUM_NAMED(Enum, wireName, lowerEnum, MEMBERS)                                  \
    enum class Enum { swaggerGeneratedUnknown, MEMBERS(KORIMBA_WIRE_ENUM_IDENT_) };                  \
    template <>                                                                                      \
    struct WireEnumTraits<Enum> {                                                                    \
        using Self = Enum;                                                                           \
        static constexpr std::string_view typeName = wireName;                                      \
        static constexpr auto members = std::to_array<WireEnumMember<Enum>>({                        \
            {Self::swaggerGeneratedUnknown, "swaggerGeneratedUnknown", false, 0},                    \
            MEMBERS(KORIMBA_WIRE_ENUM_ENTRY_)});                                                     \
    };                                                                                               \
    inline Enum lowerEnum##FromJson(const nlohmann::ordered_json& value)                             \
    {                                                                                                \
        return WireEnum<Enum>::fromJson(value);                                                      \
    }                                                                                                \
    inline std::optional<Enum> lowerEnum##NullableFromJson(const nlohmann::ordered_json& value)      \
    {                                                                                                \
        return WireEnum<Enum>::nullableFromJson(value);                                              \
    }
