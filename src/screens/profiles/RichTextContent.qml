import QtQuick
import QtQuick.Controls
import Korimba

// A dialog body in styled text (names in bold); the caller escapes the rest.
Item {
    property string richText: ""
    implicitWidth: Math.min(420, label.implicitWidth)
    implicitHeight: label.implicitHeight
    Label {
        id: label
        objectName: "richTextContent"
        width: parent.width
        text: parent.richText
        // qml-text: the callers escape every text of their own in it.
        textFormat: Text.StyledText
        wrapMode: Text.WordWrap
        font: MyTheme.bodyMedium
        color: MyTheme.colors.onSurfaceVariant
    }
}
