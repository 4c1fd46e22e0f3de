import QtQuick
import QtQuick.Controls
import Korimba

// A dialog body in styled text (names in bold); the caller escapes the rest.
Item {
    property string richText: ""
    // The same text without its markup, for a screen reader.
    property string plainText: ""
    implicitWidth: Math.min(420, label.implicitWidth)
    implicitHeight: label.implicitHeight
    Label {
        id: label
        objectName: "richTextContent"
        width: parent.width
        text: parent.richText
        Accessible.name: parent.plainText
        // qml-text: the callers escape every text of their own in it.
        textFormat: Text.StyledText
        wrapMode: Text.WordWrap
        font: MyTheme.bodyMedium
        color: MyTheme.colors.onSurfaceVariant
    }
}
