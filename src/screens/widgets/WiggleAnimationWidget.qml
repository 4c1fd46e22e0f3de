import QtQuick

// Shakes its content sideways, 4 pixels each way, for as long as it exists.
Item {
    id: wiggle

    default property alias content: holder.data
    property real value
    readonly property real shift: 4 * Math.sin(3 * Math.PI * value)

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        transform: Translate {
            x: wiggle.shift
        }
    }

    SequentialAnimation on value {
        loops: Animation.Infinite
        running: true
        NumberAnimation { from: 0; to: 1; duration: 480 }
        NumberAnimation { from: 1; to: 0; duration: 480 }
    }
}
