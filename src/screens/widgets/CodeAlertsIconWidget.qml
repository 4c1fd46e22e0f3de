import QtQuick
import Korimba

// The code-alerts icon: nine coloured dots on a circle, 38 by 38.
Item {
    implicitWidth: 38
    implicitHeight: 38

    Repeater {
        model: MyTheme.codeAlertsIconColors
        delegate: Rectangle {
            required property int index
            required property color modelData
            readonly property real angle: -Math.PI / 2 + index * 2 * Math.PI / 9
            width: 8
            height: 8
            radius: 4
            color: modelData
            x: 19 + 14 * Math.cos(angle) - 4
            y: 19 + 14 * Math.sin(angle) - 4
        }
    }
}
