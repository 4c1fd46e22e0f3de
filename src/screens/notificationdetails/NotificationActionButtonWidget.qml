import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// One action: a tonal button with its icon above its label, disabled with a
// busy indicator in place of the icon while its own action runs.
Button {
    id: button

    required property NotificationDetailsVM vm
    property int type
    property string iconName
    property color iconColor
    readonly property bool busy: (vm.busyActions & (1 << type)) !== 0

    Layout.fillWidth: true
    Layout.maximumWidth: 170
    Layout.preferredWidth: 170
    enabled: !busy
    padding: 8
    background: Rectangle {
        implicitHeight: 56
        radius: 12
        color: button.down ? Qt.darker(MyTheme.colors.secondaryContainer, 1.1) : MyTheme.colors.secondaryContainer
        opacity: button.enabled ? 1 : 0.6
        border.width: button.visualFocus ? 2 : 0
        border.color: MyTheme.colors.primary
    }

    contentItem: ColumnLayout {
        spacing: 2
        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 24
            implicitHeight: 24
            MyIcon {
                anchors.centerIn: parent
                visible: !button.busy
                name: button.iconName
                color: button.iconColor
            }
            SizedLoadingIndicator {
                objectName: button.objectName + "Busy"
                anchors.centerIn: parent
                visible: button.busy
                size: 20
                strokeWidth: 3
            }
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: button.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: MyTheme.labelLarge
            color: MyTheme.colors.primary
        }
    }

    onClicked: vm.pressAction(type)
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
}
