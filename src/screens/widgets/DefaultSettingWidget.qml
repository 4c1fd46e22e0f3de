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

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 8

        Label {
            objectName: "settingTitle"
            Layout.fillWidth: !infoButton.visible
            Layout.maximumWidth: layout.width - controlSlot.implicitWidth - (infoButton.visible ? infoButton.width : 0) - 16
            text: row.title
            textFormat: Text.PlainText
            // A long name (Spanish ones are) takes a second line rather than losing its end.
            wrapMode: Text.Wrap
            font.family: MyTheme.bodyFamily
            font.pixelSize: 17
            color: MyTheme.colors.onSurface
        }
        ToolButton {
            id: infoButton
            objectName: "settingInfoButton"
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
        Item { Layout.fillWidth: infoButton.visible }
        Item {
            id: controlSlot
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
        }
    }
}
