import QtQuick
import Korimba

// The product name in large bold white text with a solid black shadow.
Item {
    implicitWidth: name.implicitWidth + 3
    implicitHeight: name.implicitHeight + 3

    Text {
        objectName: "appNameShadow"
        x: 3
        y: 3
        text: name.text
        textFormat: Text.PlainText
        font: name.font
        color: "black"
    }
    Text {
        id: name
        objectName: "appNameText"
        text: AppStrings.appTitle
        textFormat: Text.PlainText
        font.family: "Helvetica"
        font.pixelSize: 44
        font.bold: true
        color: "white"
    }
}
