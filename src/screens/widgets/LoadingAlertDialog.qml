import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The body of a confirmation dialog shown by the router's dialog host:
// title, content, then cancel and confirm. While the confirm action runs,
// the confirm label is dimmed over a thin progress bar.
Item {
    id: dialog
    objectName: "loadingAlertDialog"

    required property LoadingAlertDialogVM vm
    // The dialog host sizes its card to this content.
    readonly property bool fitsContent: true
    readonly property string title: vm.title

    implicitWidth: Math.max(320, Math.min(480, column.implicitWidth + 48))
    implicitHeight: column.implicitHeight + 40

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16

        Label {
            objectName: "alertDialogTitle"
            Layout.fillWidth: true
            text: dialog.vm.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: MyTheme.headlineSmall
            color: MyTheme.colors.onSurface
        }
        Label {
            objectName: "alertDialogContentText"
            Layout.fillWidth: true
            visible: dialog.vm.contentText !== ""
            text: dialog.vm.contentText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: MyTheme.bodyMedium
            color: MyTheme.colors.onSurfaceVariant
        }
        Loader {
            id: content
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: status === Loader.Ready
            Component.onCompleted: {
                if (String(dialog.vm.contentComponent) !== "")
                    setSource(dialog.vm.contentComponent, dialog.vm.contentProperties)
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            AppButton {
                objectName: "alertDialogCancelButton"
                flat: true
                text: dialog.vm.cancelText
                onClicked: dialog.vm.cancel()
            }
            AppButton {
                id: confirmButton
                objectName: "alertDialogConfirmButton"
                flat: true
                // Drawn by the label below; the text names the button.
                text: dialog.vm.confirmText
                enabled: dialog.vm.canConfirm
                onClicked: dialog.vm.confirm()
                contentItem: Item {
                    implicitWidth: confirmLabel.implicitWidth
                    implicitHeight: confirmLabel.implicitHeight
                    Label {
                        id: confirmLabel
                        objectName: "alertDialogConfirmLabel"
                        anchors.centerIn: parent
                        text: dialog.vm.confirmText
                        textFormat: Text.PlainText
                        font: MyTheme.labelLarge
                        opacity: dialog.vm.isBusy ? 0.4 : (confirmButton.enabled ? 1 : 0.38)
                        color: dialog.vm.confirmTextStyle === LoadingAlertDialogVM.Error
                               ? MyTheme.colors.error : MyTheme.colors.primary
                    }
                    ProgressBar {
                        objectName: "alertDialogProgress"
                        visible: dialog.vm.isBusy
                        indeterminate: true
                        anchors.left: confirmLabel.left
                        anchors.right: confirmLabel.right
                        anchors.top: confirmLabel.bottom
                        height: 1.5
                        implicitHeight: 1.5
                        padding: 0
                    }
                }
            }
        }
    }
}
