import QtQuick
import Korimba

// The keyboard's focus mark round its parent, in the theme's primary colour:
// the style's own mark is a faint shade, hardly seen in either theme.
Rectangle {
    objectName: "focusRing"
    property bool shown: false
    property real inset: -2

    anchors.fill: parent
    anchors.margins: inset
    visible: shown
    z: 100
    color: "transparent"
    border.width: 2
    border.color: MyTheme.colors.primary
    radius: Math.min(width, height) / 2
}
