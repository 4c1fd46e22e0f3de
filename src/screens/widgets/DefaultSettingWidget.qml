import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// One setting of a settings screen: its name (with an explanation on demand)
// on the left, the control that edits it on the right.
Rectangle {
    id: row

    property string title
    property string infoText: ""
    // The control, placed on the right.
    default property alias control: controlSlot.data

    implicitHeight: Math.max(60, layout.implicitHeight + 16)
    implicitWidth: layout.implicitWidth + 32
    radius: 8
    color: MyTheme.colors.surfaceContainer

    // The control goes under the name when, beside it, a single word of the
    // name would not fit (Spanish names are long, units stand beside the
    // fields). The probe holds each word on a line of its own: its widest line
    // is the widest word, laid out as the name itself is.
    Text {
        id: wordProbe
        visible: false
        text: row.title.split(/\s+/).join("\n")
        textFormat: Text.PlainText
        font: titleLabel.font
    }
    readonly property real longestTitleWord: Math.ceil(wordProbe.implicitWidth) + 1
    readonly property real titleRoomBeside: layout.width - controlSlot.implicitWidth
                                            - (infoButton.visible ? infoButton.width + layout.columnSpacing : 0) - 16
    readonly property bool stacked: titleRoomBeside < longestTitleWord

    GridLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: row.stacked ? 8 : 0
        anchors.bottomMargin: row.stacked ? 8 : 0
        columns: row.stacked ? 3 : 4
        columnSpacing: 8
        rowSpacing: 4

        Label {
            id: titleLabel
            objectName: "settingTitle"
            Layout.row: 0
            Layout.column: 0
            Layout.fillWidth: !infoButton.visible || row.stacked
            Layout.maximumWidth: row.stacked ? 100000 : Math.max(0, row.titleRoomBeside)
            text: row.title
            textFormat: Text.PlainText
            // A long name (Spanish ones are) takes a second line rather than losing its end.
            wrapMode: Text.Wrap
            font.family: MyTheme.bodyFamily
            font.pixelSize: 17
            color: MyTheme.colors.onSurface
        }
        IconButton {
            id: infoButton
            objectName: "settingInfoButton"
            // Named by the setting it explains: a list of them all read alike otherwise.
            toolTipText: AppStrings.moreInformationAbout(row.title)
            Layout.row: 0
            Layout.column: 1
            visible: row.infoText !== ""
            contentItem: MyIcon {
                name: "info_outline"
                size: 18
                color: MyTheme.colors.onSurfaceVariant
            }
            onClicked: showTimer.restart()
            Timer {
                id: showTimer
                interval: 120
                onTriggered: info.open()
            }
            ToolTip {
                id: info
                objectName: "settingInfo"
                timeout: 14000
                // Escape closes it too (KeyboardActivation).
                readonly property ClosesWithItsPage _guard: ClosesWithItsPage { popup: info; ownerPage: row }
                contentItem: Label {
                    text: row.infoText
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: MyTheme.colors.surface
                }
                background: Rectangle {
                    radius: 4
                    color: MyTheme.colors.inverseSurface
                }
            }
        }
        Item {
            Layout.row: 0
            Layout.column: 2
            Layout.fillWidth: infoButton.visible && !row.stacked
        }
        Item {
            id: controlSlot
            objectName: "settingControlSlot"
            Layout.row: row.stacked ? 1 : 0
            Layout.column: row.stacked ? 0 : 3
            Layout.columnSpan: row.stacked ? 3 : 1
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            Layout.preferredWidth: implicitWidth
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
        }
    }
}
