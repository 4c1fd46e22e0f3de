import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// One sending: its level and every recipient with the latest that happened
// for it.
Rectangle {
    id: summary
    objectName: "deliverySummaryCard"

    property string heading
    property var rows: []

    implicitHeight: column.implicitHeight + 16
    radius: 12
    color: MyTheme.colors.surfaceContainerHighest

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        spacing: 6

        Label {
            objectName: "deliverySummaryHeading"
            text: summary.heading
            textFormat: Text.PlainText
            font: MyTheme.titleMedium
            color: MyTheme.colors.onSurface
        }
        Repeater {
            model: summary.rows
            RowLayout {
                id: recipientRow
                required property var modelData
                Layout.fillWidth: true
                spacing: 8
                MyIcon {
                    name: recipientRow.modelData.iconName
                    color: recipientRow.modelData.iconColor.valid ? recipientRow.modelData.iconColor : MyTheme.colors.onSurface
                }
                Rectangle {
                    implicitWidth: Math.min(nameLabel.implicitWidth + 16, 200)
                    implicitHeight: nameLabel.implicitHeight + 8
                    radius: 8
                    color: "transparent"
                    border.width: 1
                    border.color: MyTheme.colors.outline
                    Label {
                        id: nameLabel
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 16)
                        text: recipientRow.modelData.recipient
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: MyTheme.labelLarge
                        color: MyTheme.colors.onSurface
                    }
                }
                Label {
                    objectName: "recipientStatus"
                    Layout.fillWidth: true
                    text: recipientRow.modelData.statusText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: MyTheme.bodyMedium
                    color: MyTheme.colors.onSurface
                }
                TimeDisplayWidget {
                    time: recipientRow.modelData.time
                    textColor: MyTheme.colors.onSurfaceVariant
                }
            }
        }
    }
}
