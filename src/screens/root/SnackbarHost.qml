import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The one snackbar: floating at the bottom, rounded, 600 wide on windows
// wider than 632 (else the window less 32); a new message replaces the
// current one at once.
Item {
    id: host

    function show(message, isError, errorDetails, durationMs) {
        bar.message = message
        bar.isError = isError
        bar.details = (errorDetails || "").trim()
        bar.visible = true
        hideTimer.interval = durationMs
        hideTimer.restart()
    }

    Timer {
        id: hideTimer
        onTriggered: bar.visible = false
    }

    Rectangle {
        id: bar
        objectName: "snackbar"

        property string message
        property bool isError
        property string details

        visible: false
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: host.width > 632 ? 600 : host.width - 32
        height: content.implicitHeight + 28
        radius: 8
        color: isError ? MyTheme.colors.error : MyTheme.colors.inverseSurface

        RowLayout {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 8

            MyIcon {
                visible: bar.isError
                name: "error_outline"
                color: MyTheme.colors.onError
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "snackbarText"
                    Layout.fillWidth: true
                    text: bar.message
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: MyTheme.bodyFamily
                    font.pixelSize: 14
                    font.weight: bar.isError ? Font.Medium : Font.Bold
                    color: bar.isError ? MyTheme.colors.onError : MyTheme.colors.surface
                }
                Label {
                    objectName: "snackbarDetails"
                    Layout.fillWidth: true
                    visible: bar.isError && bar.details !== ""
                    text: bar.details
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: MyTheme.bodyMedium
                    color: MyTheme.colors.onError
                }
            }
        }
    }
}
