import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// Shown instead of the application when the start-up failed: what failed,
// and a way out. The program ends when it closes.
ApplicationWindow {
    id: window
    objectName: "startupErrorWindow"
    width: 480
    height: 240
    visible: true
    title: AppStrings.startupFailed

    property string detail

    Component.onCompleted: MyTheme.hideRipplesWithoutShadows(window)

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        Label {
            objectName: "startupErrorTitle"
            text: AppStrings.startupFailed
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 18
        }
        Label {
            objectName: "startupErrorDetail"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: window.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        AppButton {
            objectName: "startupErrorClose"
            Layout.alignment: Qt.AlignRight
            text: AppStrings.close
            onClicked: window.close()
        }
    }
}
