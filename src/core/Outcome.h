#pragma once

#include <QString>
#include <optional>
#include <type_traits>
#include <variant>

// The result of an operation that can fail with a text instead of throwing.
// Outcome<> carries no value.
template <typename T = void>
class Outcome
{
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    // A failure until assigned: an outcome never made is not a success.
    Outcome() : _error(QStringLiteral("no result")) {}

    static Outcome success(Value value = Value{}) { return Outcome(std::move(value), std::nullopt); }
    static Outcome failure(QString error) { return Outcome(Value{}, std::move(error)); }

    bool ok() const { return !_error.has_value(); }
    const Value &value() const { return _value; }
    const std::optional<QString> &error() const { return _error; }

private:
    Outcome(Value value, std::optional<QString> error) : _value(std::move(value)), _error(std::move(error)) {}

    Value _value;
    std::optional<QString> _error;
};
