#pragma once

#include "api/wire/WireDateTime.h"
#include "api/wire/WireEnum.h"
#include "api/wire/WireJsonObject.h"
#include "api/wire/WireResult.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// The kinds of wire record fields: how each one reads from and writes to JSON.
// WireRecord.h explains how records use them; this is the reference of each kind.
//
// Every kind has
//     using Value = ...;                                  the member's C++ type
//     template <class J> static bool read(J* v, Value& out, WireError& err);
//     static void write(const Value& value, nlohmann::ordered_json& out, bool masked);
// `v` is the JSON value under the field's key, nullptr when the key is absent. J is
// `const ordered_json` for a plain read, or `ordered_json` when the decoded JSON is
// thrown away afterwards and texts and held objects may be moved out of it. `masked`
// is set for the text form: only the secret kinds look at it.
//
// kind            Value                              key absent or null     wrong JSON type
// Text            std::string                        fails                  fails
// OptText         std::optional<std::string>         none                   fails
// SecretText      std::string (text form "***")      fails                  fails
// OptSecretText   std::optional<std::string>         none                   fails
// Int             std::int64_t                       fails                  fails
// OptInt          std::optional<std::int64_t>        none                   fails
// Real            double                             fails                  fails
// Bool            bool                               fails                  fails
// OptBool         std::optional<bool>                none                   fails
// Flag            bool                               false                  fails
// DateTime        WireDateTime                       fails                  fails (format failure if unparseable)
// OptDateTime     std::optional<WireDateTime>        none                   fails (format failure if unparseable)
// Enum<E>         E                                  swaggerGeneratedUnknown  swaggerGeneratedUnknown
// OptEnum<E>      std::optional<E>                   none                   none (also for unmatched numbers)
// Record<R>       R                                  fails                  fails (must be an object)
// OptRecord<R>    std::optional<R>                   none                   fails
// List<R>         std::vector<R>                     empty list             fails; so does any element that is not an object
// TextList        std::vector<std::string>           empty list             fails; so does any element that is not a string
// Object          WireJsonObject                     fails                  fails (must be an object)
// OptObject       std::optional<WireJsonObject>      none                   fails
//
// Integers accept any JSON number and keep its integer part (2.9 -> 2, -2.9 -> -2); a
// number that is not finite or whose integer part is outside 64 bits is a type failure.
// Reals accept any JSON number. Written: every field, none as null; Enum writes
// swaggerGeneratedUnknown as null; lists as arrays, never null.

struct WireKind {
    // Helpers shared by the kinds.
    template <class J>
    static bool isAbsent(J* v)
    {
        return v == nullptr || v->is_null();
    }
    static bool fail(WireError& err, const char* message)
    {
        err.kind = WireError::Kind::type;
        err.message = message;
        return false;
    }
    template <class J>
    static bool readString(J* v, std::string& out, WireError& err)
    {
        if (!v->is_string())
            return fail(err, "expected a string");
        if constexpr (std::is_const_v<J>)
            out = v->template get_ref<const std::string&>();
        else
            out = std::move(v->template get_ref<std::string&>());
        return true;
    }
    template <class J>
    static bool readInt(J* v, std::int64_t& out, WireError& err)
    {
        switch (v->type()) {
        case nlohmann::ordered_json::value_t::number_integer:
            out = v->template get<std::int64_t>();
            return true;
        case nlohmann::ordered_json::value_t::number_unsigned: {
            const auto u = v->template get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT64_MAX))
                return fail(err, "integer out of range");
            out = static_cast<std::int64_t>(u);
            return true;
        }
        case nlohmann::ordered_json::value_t::number_float: {
            const double t = std::trunc(v->template get<double>());
            // [-2^63, 2^63): the doubles whose conversion is defined.
            if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
                return fail(err, "integer out of range");
            out = static_cast<std::int64_t>(t);
            return true;
        }
        default:
            return fail(err, "expected a number");
        }
    }
    template <class J>
    static bool readDateTime(J* v, WireDateTime& out, WireError& err)
    {
        if (!v->is_string())
            return fail(err, "expected a date-time string");
        auto parsed = WireDateTime::parse(v->template get_ref<const std::string&>());
        if (!parsed) {
            err.kind = WireError::Kind::format;
            err.message = "not an ISO 8601 date-time";
            return false;
        }
        out = *parsed;
        return true;
    }
    template <class R, class J>
    static bool readRecord(J* v, R& out, WireError& err)
    {
        if (!v->is_object())
            return fail(err, "expected an object");
        return R::wireRead(*v, out, err);
    }
    template <class J>
    static bool readObject(J* v, WireJsonObject& out, WireError& err)
    {
        if (!v->is_object())
            return fail(err, "expected an object");
        if constexpr (std::is_const_v<J>)
            out = WireJsonObject(*v);
        else
            out = WireJsonObject(std::move(*v));
        return true;
    }
    template <class T, class J, class ReadElement>
    static bool readArray(J* v, std::vector<T>& out, WireError& err, ReadElement readElement)
    {
        out.clear();
        if (isAbsent(v))
            return true;
        if (!v->is_array())
            return fail(err, "expected an array");
        auto& array = v->template get_ref<std::conditional_t<std::is_const_v<J>, const nlohmann::ordered_json::array_t&,
                                                             nlohmann::ordered_json::array_t&>>();
        out.resize(array.size());
        for (std::size_t i = 0; i < array.size(); ++i) {
            if (!readElement(&array[i], out[i], err)) {
                err.prependIndex(i);
                return false;
            }
        }
        return true;
    }
    static void writeText(const std::string& value, nlohmann::ordered_json& out) { out = value; }

    // Required/optional wrappers: Opt<K> reads absent or null as none, otherwise as K.
    template <class K>
    struct Opt {
        using Value = std::optional<typename K::Value>;
        template <class J>
        static bool read(J* v, Value& out, WireError& err)
        {
            if (isAbsent(v)) {
                out.reset();
                return true;
            }
            return K::read(v, out.emplace(), err);
        }
        static void write(const Value& value, nlohmann::ordered_json& out, bool masked)
        {
            if (value)
                K::write(*value, out, masked);
            else
                out = nullptr;
        }
    };

    struct Text {
        using Value = std::string;
        template <class J>
        static bool read(J* v, Value& out, WireError& err)
        {
            return isAbsent(v) ? fail(err, "missing text") : readString(v, out, err);
        }
        static void write(const Value& value, nlohmann::ordered_json& out, bool) { out = value; }
    };
    using OptText = Opt<Text>;

    struct SecretText {
        using Value = std::string;
        template <class J>
        static bool read(J* v, Value& out, WireError& err)
        {
            return Text::read(v, out, err);
        }
        static void write(const Value& value, nlohmann::ordered_json& out, bool masked)
        {
            if (masked)
                out = "***";
            else
                out = value;
        }
    };
    using OptSecretText = Opt<SecretText>;

    struct Int {
        using Value = std::int64_t;
        template <class J>
        static bool read(J* v, Value& out, WireError& err)
        {
            return isAbsent(v) ? fail(err, "missing integer") : readInt(v, out, err);
        }
        static void write(Value value, nlohmann::ordered_json& out, bool) { out = value; }
    };
    using OptInt = Opt<Int>;

    struct Real {
        using Value = double;
        template <class J>
        static bool read(J* v, Value& out, WireError& err)
        {
            if (isAbsent(v))
                return fail(err, "missing number");
            if (!v->is_number())
                return fail(err, "expected a number");
            out = v->template get<double>();
            return true;
        }
        static void write(Value value, nlohmann::ordered_json& out, bool) { out = value; }
    };

    struct Bool {
        using Value = bool;
        template <class J>
        static bool read(J* v, Value& out, WireError& err)
        {
            if (isAbsent(v))
                return fail(err, "missing boolean");
            if (!v->is_boolean())
                return fail(err, "expected a boolean");
            out = v->template get<bool>();
            return true;
        }
        static void write(Value value, nlohmann::ordered_json& out, bool) { out = value; }
    };
    using OptBool = Opt<Bool>;

    // A boolean whose absence (or null) means false.
    struct Flag {
        using Value = bool;
        template <class J>
        static bool read(J* v, Value& out, WireError& err)
        {
            if (isAbsent(v)) {
                out = false;
                return true;
            }
            return Bool::read(v, out, err);
        }
        static void write(Value value, nlohmann::ordered_json& out, bool) { out = value; }
    };

    struct DateTime {
        using Value = WireDateTime;
        template <class J>
        static bool read(J* v, Value& out, WireError& err)
        {
            return isAbsent(v) ? fail(err, "missing date-time") : readDateTime(v, out, err);
        }
        static void write(const Value& value, nlohmann::ordered_json& out, bool) { out = value.toIso8601(); }
    };
    using OptDateTime = Opt<DateTime>;

    // Required enum field: never fails; absent, null or unmatched gives swaggerGeneratedUnknown.
    template <WireEnumType E>
    struct Enum {
        using Value = E;
        template <class J>
        static bool read(J* v, Value& out, WireError&)
        {
            out = v ? WireEnum<E>::fromJson(*v) : E::swaggerGeneratedUnknown;
            return true;
        }
        static void write(Value value, nlohmann::ordered_json& out, bool) { out = WireEnum<E>::toJson(value); }
    };

    // Optional enum field: never fails; absent, null or unmatched gives none.
    template <WireEnumType E>
    struct OptEnum {
        using Value = std::optional<E>;
        template <class J>
        static bool read(J* v, Value& out, WireError&)
        {
            out = v ? WireEnum<E>::nullableFromJson(*v) : std::nullopt;
            return true;
        }
        static void write(const Value& value, nlohmann::ordered_json& out, bool)
        {
            out = value ? WireEnum<E>::toJson(*value) : nlohmann::ordered_json(nullptr);
        }
    };

    template <class R>
    struct Record {
        using Value = R;
        template <class J>
        static bool read(J* v, Value& out, WireError& err)
        {
            return isAbsent(v) ? fail(err, "missing object") : readRecord(v, out, err);
        }
        static void write(const Value& value, nlohmann::ordered_json& out, bool masked)
        {
            out = value.wireWrite(masked);
        }
    };
    template <class R>
    using OptRecord = Opt<Record<R>>;

    template <class R>
    struct List {
        using Value = std::vector<R>;
        template <class J>
        static bool read(J* v, Value& out, WireError& err)
        {
            return readArray(v, out, err, [](J* e, R& element, WireError& error) {
                return e->is_object() ? R::wireRead(*e, element, error) : fail(error, "expected an object");
            });
        }
        static void write(const Value& value, nlohmann::ordered_json& out, bool masked)
        {
            out = nlohmann::ordered_json::array();
            auto& array = out.get_ref<nlohmann::ordered_json::array_t&>();
            array.reserve(value.size());
            for (const auto& element : value)
                array.push_back(element.wireWrite(masked));
        }
    };

    struct TextList {
        using Value = std::vector<std::string>;
        template <class J>
        static bool read(J* v, Value& out, WireError& err)
        {
            return readArray(v, out, err, [](J* e, std::string& element, WireError& error) {
                return readString(e, element, error);
            });
        }
        static void write(const Value& value, nlohmann::ordered_json& out, bool)
        {
            out = nlohmann::ordered_json::array();
            auto& array = out.get_ref<nlohmann::ordered_json::array_t&>();
            array.reserve(value.size());
            for (const auto& element : value)
                array.emplace_back(element);
        }
    };

    // A JSON object held unchanged.
    struct Object {
        using Value = WireJsonObject;
        template <class J>
        static bool read(J* v, Value& out, WireError& err)
        {
            return isAbsent(v) ? fail(err, "missing object") : readObject(v, out, err);
        }
        static void write(const Value& value, nlohmann::ordered_json& out, bool) { out = value.json(); }
    };
    using OptObject = Opt<Object>;
};
