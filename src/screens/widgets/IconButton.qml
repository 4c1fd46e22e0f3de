import QtQuick
import QtQuick.Controls
import Korimba

// A button that shows only an icon: its tool tip is also its name for a
// screen reader, so the two never differ, and shows while the mouse rests on it.
ToolButton {
    id: button
    property string toolTipText

    Accessible.name: toolTipText
    hoverEnabled: true

    PlainToolTip {
        objectName: "iconButtonToolTip"
        visible: button.hovered && button.toolTipText !== ""
        delay: 600
        text: button.toolTipText
    }
}
