#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// How a button of the patient tab shows.
namespace ButtonStateNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(ButtonState)
enum Value { hidden, enabled, disabled, loading };
Q_ENUM_NS(Value)
} // namespace ButtonStateNs
using ButtonState = ButtonStateNs::Value;

// The states of the admit, update and discharge buttons.
struct ButtonStateModel
{
    ButtonState admit = ButtonState::hidden;
    ButtonState update = ButtonState::hidden;
    ButtonState discharge = ButtonState::hidden;

    static ButtonStateModel initial() { return {}; }
    // Every enabled button shows progress; the others keep their state.
    ButtonStateModel setLoading() const
    {
        auto busy = [](ButtonState s) { return s == ButtonState::enabled ? ButtonState::loading : s; };
        return {busy(admit), busy(update), busy(discharge)};
    }

    bool operator==(const ButtonStateModel &) const = default;
};
