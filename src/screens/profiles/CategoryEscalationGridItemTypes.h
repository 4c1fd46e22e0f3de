#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "screens/profiles/GridDataModel.h"

// The grid's cell types and a category header's states as QML reads them
// (the `type` and `state` of a cell): QML knows only enumerators that begin
// with a capital. Each takes its value from the C++ enum, so a reordering of
// that one reaches QML too.
namespace CategoryEscalationGridItemTypes {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    Search = int(CategoryEscalationGridItemType::search),
    CategoryHeader = int(CategoryEscalationGridItemType::categoryHeader),
    EscalationLevelHeader = int(CategoryEscalationGridItemType::escalationLevelHeader),
    EscalationAdd = int(CategoryEscalationGridItemType::escalationAdd),
    EscalationDelayIndicator = int(CategoryEscalationGridItemType::escalationDelayIndicator),
    SettingsHeader = int(CategoryEscalationGridItemType::settingsHeader),
    SettingsData = int(CategoryEscalationGridItemType::settingsData),
    AssignedRoles = int(CategoryEscalationGridItemType::assignedRoles),
    Empty = int(CategoryEscalationGridItemType::empty),
};
Q_ENUM_NS(Value)

} // namespace CategoryEscalationGridItemTypes

namespace CategoryHeaderStates {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    Expanded = int(CategoryHeaderState::expanded),
    Collapsed = int(CategoryHeaderState::collapsed),
    NoChildren = int(CategoryHeaderState::noChildren),
};
Q_ENUM_NS(Value)

} // namespace CategoryHeaderStates
