import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// A message in bold on the error colour, in a box edged with the
// error-container colour, with an error icon and a close button; closing
// hides it (it then takes no space) until it is given another message.
// Coloured by the current scheme unless given one (the login screen keeps
// its own).
Rectangle {
    id: box

    property ColorScheme colors: MyTheme.colors
    property string message
    property bool closable: true
    property bool _closed: false

    onMessageChanged: _closed = false
    onClosableChanged: _closed = false

    // A screen reader announces it as it shows, as an alert.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    visible: !_closed && message !== ""
    implicitWidth: 320
    implicitHeight: row.implicitHeight + 16
    radius: 8
    color: box.colors.error
    border.width: 2
    border.color: box.colors.errorContainer

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        MyIcon {
            name: "error_outline"
            color: box.colors.onError
        }
        Label {
            objectName: "errorBoxText"
            Layout.fillWidth: true
            text: box.message
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: MyTheme.bodyFamily
            font.pixelSize: MyTheme.bodyMedium.pixelSize
            font.bold: true
            color: box.colors.onError
        }
        IconButton {
            objectName: "errorBoxClose"
            toolTipText: AppStrings.close
            visible: box.closable
            contentItem: MyIcon {
                name: "close"
                size: 20
                color: box.colors.onError
            }
            onClicked: box._closed = true
        }
    }
}
