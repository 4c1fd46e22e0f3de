import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// One announcement: its category icon, title and time, and the message when
// it has one. Texts from the server are shown as plain text.
Rectangle {
    id: card

    property string categoryId
    property string title
    property string message
    property date time
    property bool hasMessage: false

    radius: 12
    color: MyTheme.colors.surfaceContainerHighest
    implicitHeight: column.implicitHeight + 24
    implicitWidth: column.implicitWidth + 24

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            MyNotificationIcon {
                Layout.alignment: Qt.AlignVCenter
                categoryId: card.categoryId
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "announcementTitle"
                    Layout.fillWidth: true
                    text: card.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: MyTheme.bodyFamily
                    font.pixelSize: 19
                    font.bold: true
                    color: MyTheme.colors.onSurface
                }
                TimeDisplayWidget {
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                    time: card.time
                    textFont.family: MyTheme.bodyFamily
                    textFont.pixelSize: 12
                    textColor: MyTheme.colors.onSurfaceVariant
                }
            }
        }
        Label {
            objectName: "announcementMessage"
            Layout.fillWidth: true
            visible: card.hasMessage
            text: card.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: MyTheme.bodyFamily
            font.pixelSize: 15
            color: MyTheme.colors.onSurface
        }
    }
}
