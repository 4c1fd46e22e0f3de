#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <any>
#include <functional>
#include <typeindex>
#include <unordered_map>
#include <variant>

// A record with a JSON reader: `R::fromJson(json)` gives a WireResult<R>.
template <class R>
concept JsonReadableRecord = requires(nlohmann::ordered_json &&json) {
    { R::fromJson(std::move(json)).ok() } -> std::convertible_to<bool>;
};

// The process-wide map from a record type to its JSON reader. Operations
// register the reader of their result record before they send; an entry,
// once made, is never replaced or removed. UI thread only.
class JsonReaderMap
{
public:
    // Reads one JSON object: the record (in a std::any), or the failure's text.
    using Reader = std::function<std::variant<std::any, QString>(nlohmann::ordered_json &&)>;

    // Registers R's reader unless one is registered for R; true when added.
    template <JsonReadableRecord R>
    bool registerReader()
    {
        if (_readers.count(typeid(R)) != 0)
            return false;
        _readers.emplace(typeid(R), [](nlohmann::ordered_json &&json) -> std::variant<std::any, QString> {
            auto read = R::fromJson(std::move(json));
            if (!read)
                return QString::fromStdString(read.error().describe());
            return std::any(std::move(read).value());
        });
        return true;
    }

    const Reader *find(std::type_index type) const;
    bool contains(std::type_index type) const { return _readers.count(type) != 0; }
    std::size_t size() const { return _readers.size(); }

private:
    std::unordered_map<std::type_index, Reader> _readers;
};

// The one reader map of the process, made empty on first use.
JsonReaderMap &generatedMapping();
