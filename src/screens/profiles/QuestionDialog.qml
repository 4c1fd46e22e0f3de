import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// A question and two answers, in a router dialog.
Item {
    id: dialog
    objectName: vm.key()

    required property QuestionDialogVM vm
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
            objectName: "questionTitle"
            Layout.fillWidth: true
            text: dialog.vm.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: MyTheme.headlineSmall
            color: MyTheme.colors.onSurface
        }
        Label {
            objectName: "questionText"
            Layout.fillWidth: true
            Layout.preferredWidth: 400
            text: dialog.vm.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: MyTheme.bodyMedium
            color: MyTheme.colors.onSurfaceVariant
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            AppButton {
                objectName: "questionFirstButton"
                flat: true
                text: dialog.vm.firstText
                onClicked: dialog.vm.chooseFirst()
            }
            AppButton {
                id: second
                objectName: "questionSecondButton"
                flat: true
                text: dialog.vm.secondText
                onClicked: dialog.vm.chooseSecond()
                contentItem: Label {
                    text: second.text
                    textFormat: Text.PlainText
                    font: MyTheme.labelLarge
                    horizontalAlignment: Text.AlignHCenter
                    color: dialog.vm.secondIsDestructive ? MyTheme.colors.error : MyTheme.colors.primary
                }
            }
        }
    }
}
