import QtQuick

// Swings its content about its centre, up to one radian each way, for as
// long as it exists.
Item {
    id: swing

    default property alias content: holder.data
    property real value
    // In radians: the sine itself is the angle.
    readonly property real angle: Math.sin(2 * Math.PI * value)

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        transform: Rotation {
            origin.x: holder.width / 2
            origin.y: holder.height / 2
            angle: swing.angle * 180 / Math.PI
        }
    }

    SequentialAnimation on value {
        loops: Animation.Infinite
        running: true
        NumberAnimation { from: 0; to: 1; duration: 600 }
        NumberAnimation { from: 1; to: 0; duration: 600 }
    }
}
