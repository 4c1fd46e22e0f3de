import QtQuick
import Korimba

// The product name in large bold white text with a black shadow.
Item {
    implicitWidth: name.implicitWidth + 2
    implicitHeight: name.implicitHeight + 2

    Text {
        x: 2
        y: 2
        text: name.text
        textFormat: Text.PlainText
        font: name.font
        color: "black"
        opacity: 0.6
    }
    Text {
        id: name
        objectName: "appNameText"
        text: AppStrings.appTitle
        textFormat: Text.PlainText
        font.family: MyTheme.displayFamily
        font.pixelSize: 48
        font.bold: true
        color: "white"
    }
}
