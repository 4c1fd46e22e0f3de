import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korimba

// "Version: <version>" in bold white once the platform has told it; a small
// circular indicator while it is asked; why it could not tell, or "System
// error", when nothing arrived.
Item {
    id: widget

    implicitWidth: info.isLoading ? progress.implicitWidth : label.implicitWidth
    implicitHeight: info.isLoading ? progress.implicitHeight : label.implicitHeight

    AppVersionInfo { id: info }

    BusyIndicator {
        id: progress
        objectName: "appVersionProgress"
        anchors.centerIn: parent
        implicitWidth: 24
        implicitHeight: 24
        padding: 0
        visible: info.isLoading
        running: visible
        Material.accent: "white"
    }
    Text {
        id: label
        objectName: "appVersionText"
        anchors.centerIn: parent
        visible: !info.isLoading
        text: info.hasVersion ? AppStrings.version + ": " + info.version
                              : (info.error !== "" ? info.error : AppStrings.systemError)
        textFormat: Text.PlainText
        font.family: MyTheme.bodyFamily
        font.pixelSize: 14
        font.bold: info.hasVersion
        color: "white"
    }
}
