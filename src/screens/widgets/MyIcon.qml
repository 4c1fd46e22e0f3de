import QtQuick
import Korimba

// A Material icon by name ("home", "error_outline"), drawn from the bundled
// icon font; nothing is drawn when the font is missing.
Text {
    id: icon

    property string name
    property real size: 24

    text: MyTheme.iconFamily !== "" ? name : ""
    textFormat: Text.PlainText
    font.family: MyTheme.iconFamily
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: MyTheme.colors.onSurface
}
