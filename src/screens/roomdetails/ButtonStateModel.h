#pragma once


// How a button of the patient tab shows; the screen reads the values through
// ButtonStates.
enum class ButtonStateValue { hidden, enabled, disabled, loading };
using ButtonState = ButtonStateValue;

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
