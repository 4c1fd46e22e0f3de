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
    // The strip draws its tiles at an opacity over the page: the texts are
    // made readable as they are seen, whatever colour the server chose.
    property real seenThrough: 1
    property color behind: MyTheme.colors.surface
    readonly property color shownTextColor: MyTheme.readableThrough(textColor, color, seenThrough, behind)

    Accessible.role: Accessible.StaticText
    // The flag's icon, said in words.
    Accessible.name: _spoken([label, value, isError ? AppStrings.measuredValueOutOfRange : ""])

    function _spoken(parts) {
        const said = []
        for (const part of parts) {
            if (part !== "")
                said.push(part)
        }
        return said.join(", ")
    }

    // A value is never cut: the tile grows to hold it whole.
    width: Math.max(96, bounds.implicitWidth + valueRow.spacing + valueText.implicitWidth + 12)
    height: 80
    radius: 8
    // The alarming value stands out on the tile's colour, in both themes.
    color: isError ? MyTheme.colors.errorContainer : MyTheme.colors.surfaceContainerHighest
    border.width: isError ? 2 : 0
    border.color: MyTheme.readableThrough(MyTheme.colors.error, color, seenThrough, behind)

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
                color: tile.shownTextColor
            }
            MyIcon {
                objectName: "numericErrorIcon"
                visible: tile.isError
                name: "error"
                size: 18
                color: MyTheme.readableThrough(MyTheme.colors.error, tile.color, tile.seenThrough, tile.behind)
            }
        }
        RowLayout {
            id: valueRow
            Layout.fillWidth: true
            Layout.fillHeight: true
            ColumnLayout {
                id: bounds
                spacing: 0
                Label { text: tile.high; textFormat: Text.PlainText; font: MyTheme.labelSmall; color: tile.shownTextColor }
                Label { text: tile.low; textFormat: Text.PlainText; font: MyTheme.labelSmall; color: tile.shownTextColor }
            }
            Label {
                id: valueText
                objectName: "numericValue"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: tile.value
                textFormat: Text.PlainText
                font.family: MyTheme.bodyFamily
                font.pixelSize: 24
                font.weight: Font.Medium
                color: tile.shownTextColor
            }
        }
    }
}
