import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korimba

// A button that shows only an icon: its tool tip is also its name for a
// screen reader, so the two never differ, and shows while the mouse rests on it.
ToolButton {
    id: button
    property string toolTipText

    Accessible.name: toolTipText
    hoverEnabled: true

    // Without shadows the style's ripple is hidden (see
    // MyTheme.hideRipplesWithoutShadows): a plain round tint shows hover and
    // press instead.
    Rectangle {
        objectName: "iconButtonTint"
        z: -1
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height) - 8
        height: width
        radius: width / 2
        visible: !MyTheme.shadows && button.enabled && (button.down || button.hovered)
        color: button.Material.rippleColor
    }

    PlainToolTip {
        objectName: "iconButtonToolTip"
        visible: button.hovered && button.toolTipText !== ""
        delay: 600
        text: button.toolTipText
    }
}
