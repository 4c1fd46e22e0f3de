import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The delay of one escalation level of one category: on or off, and a
// number of seconds or minutes. The change is sent when the dialog closes.
Item {
    id: dialog
    objectName: "NotificationDelayConfigDialog"

    required property NotificationDelayConfigVM vm
    readonly property bool fitsContent: true
    readonly property string title: AppStrings.notificationDelayTitle

    implicitWidth: Math.max(400, column.implicitWidth + 32)
    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            spacing: 8
            BackButton {
                objectName: "delayBackButton"
                onClicked: dialog.vm.close()
            }
            Label {
                Layout.fillWidth: true
                text: dialog.title
                textFormat: Text.PlainText
                font: MyTheme.titleLarge
                color: MyTheme.colors.onSurface
            }
        }
        RowLayout {
            spacing: 12
            Label {
                Layout.fillWidth: true
                text: AppStrings.delayNotificationQuestion
                textFormat: Text.PlainText
                font: MyTheme.bodyLarge
                color: MyTheme.colors.onSurface
            }
            SettingSwitch {
                objectName: "delayEnabledSwitch"
                Accessible.name: AppStrings.delayNotificationQuestion
                checked: dialog.vm.isEnabled
                onToggled: dialog.vm.setEnableDelay(checked)
            }
        }
        RowLayout {
            visible: dialog.vm.isEnabled
            spacing: 12
            Label {
                text: AppStrings.delayLabel
                textFormat: Text.PlainText
                font: MyTheme.bodyLarge
                color: MyTheme.colors.onSurface
            }
            NumberInputPicker {
                objectName: "delayValuePicker"
                label: AppStrings.notificationDelayTitle
                value: dialog.vm.value
                minValue: 0
                maxValue: 180
                incrementIntervalMs: 74
                onChanged: v => dialog.vm.setDelayValue(v)
            }
            AppComboBox {
                objectName: "delayUnitSelect"
                Accessible.name: AppStrings.delayUnitLabel
                model: dialog.vm.unitTexts
                currentIndex: dialog.vm.unit
                implicitContentWidthPolicy: ComboBox.WidestTextWhenCompleted
                onActivated: index => dialog.vm.setDelayUnitText(model[index])
            }
        }
    }
}
