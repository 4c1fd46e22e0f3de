import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// One history entry, in the card of its view type.
Loader {
    id: card

    required property int viewType
    required property string text
    required property string iconName
    required property color iconColor
    required property date time
    required property string sourceId
    required property var recipients
    required property var summaryRows

    // StatusUpdateViewType numbers.
    readonly property int _simpleUserUpdate: 3
    readonly property int _sending: 4
    readonly property int _deliverySummary: 6

    sourceComponent: viewType === _deliverySummary ? summaryCard
        : viewType === _sending ? sendingCard
        : viewType === _simpleUserUpdate ? userCard
        : simpleCard

    component CardFrame: Rectangle {
        default property alias content: row.data
        implicitHeight: Math.max(60, row.implicitHeight + 16)
        radius: 12
        color: MyTheme.colors.surfaceContainerHighest
        RowLayout {
            id: row
            anchors.fill: parent
            anchors.margins: 8
            spacing: 10
        }
    }
    component Chip: Rectangle {
        property string label
        implicitWidth: Math.min(chipLabel.implicitWidth + 16, 240)
        implicitHeight: chipLabel.implicitHeight + 8
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: MyTheme.colors.outline
        Label {
            id: chipLabel
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 16)
            text: parent.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: MyTheme.labelLarge
            color: MyTheme.colors.onSurface
        }
    }
    component CardIcon: MyIcon {
        name: card.iconName
        color: card.iconColor.valid ? card.iconColor : MyTheme.colors.onSurface
    }
    component CardTime: TimeDisplayWidget {
        time: card.time
        textColor: MyTheme.colors.onSurfaceVariant
    }

    Component {
        id: simpleCard
        CardFrame {
            objectName: "simpleUpdateCard"
            CardIcon {}
            Label {
                Layout.fillWidth: true
                text: card.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: MyTheme.bodyLarge
                color: MyTheme.colors.onSurface
            }
            CardTime {}
        }
    }
    Component {
        id: userCard
        CardFrame {
            objectName: "userUpdateCard"
            CardIcon {}
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Label {
                    text: card.text
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    font: MyTheme.bodyLarge
                    color: MyTheme.colors.onSurface
                }
                Chip { label: card.sourceId }
            }
            CardTime {}
        }
    }
    Component {
        id: sendingCard
        CardFrame {
            objectName: "sendingUpdateCard"
            CardIcon {}
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    text: card.text
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    font: MyTheme.bodyLarge
                    color: MyTheme.colors.onSurface
                }
                ListView {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 40
                    orientation: ListView.Horizontal
                    spacing: 6
                    clip: true
                    model: card.recipients
                    delegate: Chip {
                        required property string modelData
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        label: modelData
                    }
                }
            }
            CardTime {}
        }
    }
    Component {
        id: summaryCard
        RecipientDeliverySummaryWidget {
            heading: card.text
            rows: card.summaryRows
        }
    }
}
