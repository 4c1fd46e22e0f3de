#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "api/wire/NotificationServiceEnums.h"

// CategoryIconAnimationType as QML reads it (a custom category's
// `animationType`): QML knows only enumerators that begin with a capital.
// Each takes its value from the C++ enum, so a reordering of that one
// reaches QML too.
namespace CategoryIconAnimationTypes {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    Unknown = int(CategoryIconAnimationType::swaggerGeneratedUnknown),
    None = int(CategoryIconAnimationType::none),
    Wiggle = int(CategoryIconAnimationType::wiggle),
    Swing = int(CategoryIconAnimationType::swing),
};
Q_ENUM_NS(Value)

} // namespace CategoryIconAnimationTypes
