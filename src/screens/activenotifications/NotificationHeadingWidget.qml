import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// A centred heading of a notification list, with more room above than below.
Item {
    id: heading

    property string iconName
    property string text
    property color color: MyTheme.colors.secondary

    implicitHeight: row.implicitHeight + 24 + 8
    implicitWidth: row.implicitWidth

    RowLayout {
        id: row
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        spacing: 8
        MyIcon {
            name: heading.iconName
            color: heading.color
        }
        Label {
            objectName: "headingText"
            text: heading.text
            textFormat: Text.PlainText
            font: MyTheme.titleLarge
            color: heading.color
        }
    }
}
