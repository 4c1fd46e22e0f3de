#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/SaveButtonState.h"

// SaveButtonState as QML reads it: QML knows only enumerators that begin with
// a capital. Each takes its value from the C++ enum, so a reordering of that
// one reaches QML too: `vm.saveButtonState === SaveButtonStates.Enabled`.
namespace SaveButtonStates {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    Disabled = int(SaveButtonState::disabled),
    Enabled = int(SaveButtonState::enabled),
    Loading = int(SaveButtonState::loading),
};
Q_ENUM_NS(Value)

} // namespace SaveButtonStates
