#pragma once

#include <string>
#include <utility>
#include <variant>

// Why a wire read failed, and where.
//
// `path` names the failing value from the record that was read: "alert.mode",
// "updates[2].update.time"; it is empty when the whole value (or the JSON text)
// was at fault.
struct WireError {
    enum class Kind {
        type,        // a missing, null or mistyped value (also an integer out of range)
        format,      // a value of the right JSON type that does not parse (date-time text)
        invalidJson, // text that is not JSON, or JSON nested deeper than the limit
    };

    Kind kind = Kind::type;
    std::string path;
    std::string message;

    // "type failure at alert.mode: expected a number"; meant for logs. Never carries
    // the failing value itself, so it is safe for payloads holding personal data.
    std::string describe() const;

    // Prefixes the path with a field name or a list index as the failure travels
    // out of nested reads.
    void prependField(std::string_view name);
    void prependIndex(std::size_t index);
};

// The outcome of a read: a value, or the failure that stopped it. Never throws.
template <class T>
class WireResult {
public:
    WireResult(T value) : _state(std::in_place_index<0>, std::move(value)) {}
    WireResult(WireError error) : _state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return _state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only valid when ok().
    const T& value() const& { return std::get<0>(_state); }
    T& value() & { return std::get<0>(_state); }
    T&& value() && { return std::get<0>(std::move(_state)); }
    const T* operator->() const { return &std::get<0>(_state); }
    const T& operator*() const& { return std::get<0>(_state); }

    // Only valid when !ok().
    const WireError& error() const { return std::get<1>(_state); }

private:
    std::variant<T, WireError> _state;
};
