#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "screens/roomdetails/ButtonStateModel.h"

// ButtonState as QML reads it: QML knows only enumerators that begin with a
// capital. Each takes its value from the C++ enum, so a reordering of that
// one reaches QML too.
namespace ButtonStates {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    Hidden = int(ButtonState::hidden),
    Enabled = int(ButtonState::enabled),
    Disabled = int(ButtonState::disabled),
    Loading = int(ButtonState::loading),
};
Q_ENUM_NS(Value)

} // namespace ButtonStates
