import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// One lab value on a 300-wide bar whose middle 180 is the normal range; the
// value's box sits at the marker's place.
Rectangle {
    id: tile
    objectName: "labRangeValue"

    property string name
    property string rangeText
    property string valueText
    property real position: 150
    property bool inRange: true

    readonly property color green: "#FF4CAF50"
    readonly property color orange: "#FFF57C00"
    // Out of range is said in a word too, not by the box's colour alone.
    readonly property string flag: inRange ? "" : position > 150 ? AppStrings.labValueHigh : AppStrings.labValueLow

    Accessible.role: Accessible.StaticText
    Accessible.name: _spoken([name, valueText, flag, rangeText])

    function _spoken(parts) {
        const said = []
        for (const part of parts) {
            if (part !== "")
                said.push(part)
        }
        return said.join(", ")
    }

    radius: 8
    color: MyTheme.colors.surfaceContainerHigh
    implicitWidth: 330
    implicitHeight: column.implicitHeight + 16

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: 300
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: tile.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: MyTheme.bodyFamily
                font.pixelSize: 16
                font.weight: Font.Medium
                color: MyTheme.colors.onSurface
            }
            Label {
                objectName: "labValueFlag"
                visible: tile.flag !== ""
                text: tile.flag
                textFormat: Text.PlainText
                font.family: MyTheme.bodyFamily
                font.pixelSize: 14
                font.weight: Font.Bold
                color: MyTheme.colors.onSurface
            }
        }
        Label {
            Layout.fillWidth: true
            text: tile.rangeText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: MyTheme.bodySmall
            color: Qt.rgba(MyTheme.colors.onSurface.r, MyTheme.colors.onSurface.g, MyTheme.colors.onSurface.b, 170 / 255)
        }
        Item {
            Layout.preferredWidth: 300
            Layout.preferredHeight: 34
            Rectangle {
                objectName: "labValueBox"
                readonly property real fraction: tile.position / 300
                x: (parent.width - width) * fraction
                anchors.verticalCenter: parent.verticalCenter
                width: valueLabel.implicitWidth + 12
                height: valueLabel.implicitHeight + 4
                radius: 4
                border.width: 1
                border.color: "black"
                color: tile.inRange ? tile.green : tile.orange
                Label {
                    id: valueLabel
                    objectName: "labValueText"
                    anchors.centerIn: parent
                    text: tile.valueText
                    textFormat: Text.PlainText
                    font.family: MyTheme.bodyFamily
                    font.pixelSize: 18
                    font.weight: Font.Medium
                    color: "black"
                }
            }
        }
        Item {
            Layout.preferredWidth: 300
            Layout.preferredHeight: 25
            Rectangle { x: 0; y: 15; width: 300; height: 10; color: tile.orange }
            Rectangle { x: 60; y: 15; width: 180; height: 10; color: tile.green }
            // Around the black tick where black does not read on the tile
            // (the dark theme): a light edge keeps it seen above the bands.
            Rectangle {
                objectName: "labMarkerEdge"
                readonly property color edge: MyTheme.readable("black", tile.color)
                visible: !Qt.colorEqual(edge, "black")
                x: tile.position - 3
                y: 0
                width: 6
                height: 27
                color: edge
            }
            Rectangle {
                objectName: "labMarker"
                x: tile.position - 2
                y: 0
                width: 4
                height: 26
                color: "black"
            }
        }
    }
}
