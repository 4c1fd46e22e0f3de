import QtQuick
import QtQuick.Controls
import Korimba

// A small spinner of fixed size.
Item {
    property real size: 24
    property real strokeWidth: 3

    implicitWidth: size
    implicitHeight: size

    BusyIndicator {
        anchors.fill: parent
        padding: 0
        running: parent.visible
    }
}
