import QtQuick
import QtQuick.Controls
import Korimba

// The picture of a network failure: a crossed-out wifi sign, "Network error",
// the explanation and the status code.
Column {
    id: visual
    objectName: "networkErrorVisual"

    // The explanation; a default text when empty.
    property string message
    property int statusCode

    spacing: 8

    MyIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        name: "wifi_off"
        size: 80
        color: "red"
        opacity: 0.8
    }
    Label {
        objectName: "networkErrorTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        text: AppStrings.networkErrorTitle
        textFormat: Text.PlainText
        font.family: MyTheme.bodyFamily
        font.pixelSize: 24
        font.bold: true
        color: "red"
    }
    Label {
        objectName: "networkErrorMessage"
        width: Math.min(implicitWidth, visual.width > 0 ? visual.width : implicitWidth)
        anchors.horizontalCenter: parent.horizontalCenter
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: visual.message !== "" ? visual.message : AppStrings.networkErrorDefaultMessage
        textFormat: Text.PlainText
        font.family: MyTheme.bodyFamily
        font.pixelSize: 16
        color: Qt.alpha(MyTheme.colors.onSurface, 0.4)
    }
    Label {
        objectName: "networkErrorStatusCode"
        anchors.horizontalCenter: parent.horizontalCenter
        text: AppStrings.networkErrorStatusCode(visual.statusCode)
        textFormat: Text.PlainText
        font.family: MyTheme.bodyFamily
        font.pixelSize: 14
        color: Qt.alpha(MyTheme.colors.onSurface, 0.4)
    }
}
