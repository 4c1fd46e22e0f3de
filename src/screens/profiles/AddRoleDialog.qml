import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// "Add Role": the name of the new role, cancel and add.
Item {
    id: dialog
    objectName: "addRoleDialog"

    required property AddRoleDialogVM vm
    readonly property bool fitsContent: true
    readonly property string title: AppStrings.addRole

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 40

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: dialog.title
            textFormat: Text.PlainText
            font: MyTheme.headlineSmall
            color: MyTheme.colors.onSurface
        }
        TextField {
            id: field
            objectName: "addProfileRoleTextField"
            Accessible.name: placeholderText
            Layout.fillWidth: true
            placeholderText: AppStrings.roleHint
            focus: true
            enabled: !dialog.vm.isBusy
            onTextEdited: dialog.vm.text = text
            onAccepted: dialog.vm.confirm()
            Component.onCompleted: forceActiveFocus()
        }
        Label {
            objectName: "addProfileRoleNameError"
            Layout.fillWidth: true
            visible: dialog.vm.nameIsOnlyDots
            text: AppStrings.roleNameOnlyDots
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: MyTheme.bodySmall
            color: MyTheme.colors.error
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                objectName: "alertDialogCancelButton"
                flat: true
                text: AppStrings.cancel
                onClicked: dialog.vm.cancel()
            }
            Button {
                id: confirm
                objectName: "alertDialogConfirmButton"
                flat: true
                // Drawn by the label below; the text names the button.
                text: AppStrings.add
                enabled: dialog.vm.canConfirm
                onClicked: dialog.vm.confirm()
                contentItem: Item {
                    implicitWidth: label.implicitWidth
                    implicitHeight: label.implicitHeight
                    Label {
                        id: label
                        anchors.centerIn: parent
                        text: AppStrings.add
                        textFormat: Text.PlainText
                        font: MyTheme.labelLarge
                        opacity: dialog.vm.isBusy ? 0.4 : (confirm.enabled ? 1 : 0.38)
                        color: MyTheme.colors.primary
                    }
                    ProgressBar {
                        visible: dialog.vm.isBusy
                        indeterminate: true
                        anchors.left: label.left
                        anchors.right: label.right
                        anchors.top: label.bottom
                        height: 1.5
                        padding: 0
                    }
                }
            }
        }
    }
}
