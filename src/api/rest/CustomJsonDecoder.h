#pragma once

#include "api/rest/JsonReaderMap.h"
#include "api/rest/RestFailure.h"
#include "api/wire/WireRecord.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <cstdint>
#include <variant>
#include <vector>

// Turns decoded JSON into the declared result through the readers of the
// reader map: an object becomes the record registered for T, an array a list
// of T (null elements dropped). What matches neither comes back unchanged,
// for the converter's type check to refuse.
class CustomJsonDecoder
{
public:
    // A single T, a list of T, the value unchanged, or the failure.
    template <class T>
    using Result = std::variant<T, std::vector<T>, nlohmann::ordered_json, RestFailure>;

    explicit CustomJsonDecoder(const JsonReaderMap &mapping) : _mapping(mapping) {}

    template <class T>
    Result<T> decode(nlohmann::ordered_json &&entity) const
    {
        if (entity.is_array())
            return _decodeList<T>(std::move(entity));
        if constexpr (std::is_same_v<T, std::int64_t>) {
            // A JSON integer already is the result; a fraction (17.0) is not.
            if (entity.is_number_integer()) {
                if (entity.is_number_unsigned() && entity.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
                    return unchanged<T>(std::move(entity));
                return Result<T>(std::in_place_index<0>, entity.get<std::int64_t>());
            }
        }
        if (entity.is_object())
            return _decodeMap<T>(std::move(entity));
        return unchanged<T>(std::move(entity));
    }

    template <class T>
    Result<T> _decodeMap(nlohmann::ordered_json &&values) const
    {
        const JsonReaderMap::Reader *reader = _mapping.find(typeid(T));
        if (!reader) {
            const QString name = typeName<T>();
            return failed<T>(QStringLiteral("Could not find factory for type %1. Is '%1: %1.fromJsonFactory' "
                                                     "included in the CustomJsonDecoder instance creation in "
                                                     "bootstrapper?")
                                          .arg(name));
        }
        auto read = (*reader)(std::move(values));
        if (auto *error = std::get_if<QString>(&read))
            return failed<T>(*error);
        if (T *record = std::any_cast<T>(&std::get<std::any>(read)))
            return Result<T>(std::in_place_index<0>, std::move(*record));
        return failed<T>(QStringLiteral("Type error: the reader of %1 made another type").arg(typeName<T>()));
    }

    template <class T>
    Result<T> _decodeList(nlohmann::ordered_json &&values) const
    {
        std::vector<T> out;
        auto &array = values.get_ref<nlohmann::ordered_json::array_t &>();
        out.reserve(array.size());
        for (auto &element : array) {
            if (element.is_null())
                continue;
            const QString kind = describe(element);
            Result<T> item = decode<T>(std::move(element));
            if (auto *failure = std::get_if<RestFailure>(&item))
                return failed<T>(failure->message);
            if (item.index() != 0)
                return failed<T>(QStringLiteral("Type error: expected %1 but the list holds %2").arg(typeName<T>(), kind));
            out.push_back(std::move(std::get<0>(item)));
        }
        return Result<T>(std::in_place_index<1>, std::move(out));
    }

    // The name a type goes by in failure texts.
    template <class T>
    static QString typeName()
    {
        if constexpr (requires { T::wireTypeName; })
            return QString::fromUtf8(T::wireTypeName.data(), qsizetype(T::wireTypeName.size()));
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return QStringLiteral("int");
        else if constexpr (std::is_same_v<T, QString>)
            return QStringLiteral("String");
        else
            return QStringLiteral("dynamic");
    }

    // "an object", "a list", "null", ... for failure texts; never the value itself.
    static QString describe(const nlohmann::ordered_json &value);

private:
    template <class T>
    static Result<T> unchanged(nlohmann::ordered_json &&value)
    {
        return Result<T>(std::in_place_index<2>, std::move(value));
    }
    template <class T>
    static Result<T> failed(QString message)
    {
        return Result<T>(std::in_place_index<3>, RestFailure::other(std::move(message)));
    }

    const JsonReaderMap &_mapping;
};

// The decoder over the process's reader map, made on first use.
const CustomJsonDecoder &jsonDecoder();
