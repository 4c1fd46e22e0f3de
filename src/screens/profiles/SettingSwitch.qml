import QtQuick
import QtQuick.Controls
import Korimba

// An on/off switch drawn in the scheme's colours: a track with a thumb that
// moves to the end and grows when on.
Switch {
    id: control

    implicitWidth: leftPadding + 52 + rightPadding
    implicitHeight: Math.max(40, topPadding + 32 + bottomPadding)

    indicator: Rectangle {
        implicitWidth: 52
        implicitHeight: 32
        x: control.leftPadding
        y: (control.height - height) / 2
        radius: 16
        color: control.checked ? MyTheme.colors.primary : MyTheme.colors.surfaceContainerHigh
        border.width: control.checked ? 0 : 2
        border.color: MyTheme.colors.outline

        Rectangle {
            width: control.checked ? 24 : 16
            height: width
            radius: width / 2
            anchors.verticalCenter: parent.verticalCenter
            x: control.checked ? parent.width - width - 4 : 8
            color: control.checked ? MyTheme.colors.onPrimary : MyTheme.colors.outline
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
    contentItem: Item {}
}
