import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// One measured value: label (and a flag) over its bounds and the value.
Rectangle {
    id: tile
    objectName: "singleNumeric"

    property string label
    property string low
    property string high
    property string value
    property color textColor
    property bool isError: false

    width: 96
    height: 80
    radius: 8
    color: MyTheme.colors.surfaceContainerHighest

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 6
        spacing: 2
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: tile.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: MyTheme.bodyFamily
                font.pixelSize: 14
                font.weight: Font.Medium
                color: tile.textColor
            }
            MyIcon {
                objectName: "numericErrorIcon"
                visible: tile.isError
                name: "error"
                size: 18
                color: MyTheme.colors.error
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ColumnLayout {
                spacing: 0
                Label { text: tile.high; textFormat: Text.PlainText; font: MyTheme.labelSmall; color: tile.textColor }
                Label { text: tile.low; textFormat: Text.PlainText; font: MyTheme.labelSmall; color: tile.textColor }
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: tile.value
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: MyTheme.bodyFamily
                font.pixelSize: 24
                font.weight: Font.Medium
                color: tile.textColor
            }
        }
    }
}
