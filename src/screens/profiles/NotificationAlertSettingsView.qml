import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// The alert settings of one category in one profile: eleven settings rows
// and the apply button. While the behaviour is "disabled", every row but the
// behaviour's is dimmed (and still usable).
Page {
    id: page
    objectName: "NotificationAlertSettingsView"

    required property NotificationAlertSettingsVM vm
    title: vm.title

    background: Rectangle { color: MyTheme.colors.surface }

    header: ToolBar {
        implicitHeight: 56
        background: Rectangle { color: "transparent" }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 16
            BackButton {
                objectName: "backButton"
                onClicked: page.vm.goBackOrAsk()
            }
            AppBarTitle {
                objectName: "alertSettingsTitle"
                Layout.fillWidth: true
                text: page.title
            }
        }
    }

    readonly property var values: vm.values

    NoDataHandlerWidget {
        anchors.fill: parent
        visible: !page.vm.dataState.hasData
        dataState: page.vm.dataState
        retryAction: function () { page.vm.refresh() }
    }

    component Dimmed: Item {
        id: dimmed
        default property alias content: holder.data
        Layout.fillWidth: true
        implicitHeight: holder.childrenRect.height
        Item {
            id: holder
            width: parent.width
            height: childrenRect.height
        }
        // The canvas colour over the row marks it as not in effect.
        Rectangle {
            objectName: "dimLayer"
            anchors.fill: parent
            visible: page.vm.isDisabled
            radius: 8
            color: Qt.rgba(MyTheme.colors.surface.r, MyTheme.colors.surface.g, MyTheme.colors.surface.b, 178 / 255)
        }
    }

    component ChoiceRow: DefaultSettingWidget {
        id: choiceRow
        property string kind
        property var options: []
        width: parent.width
        title: page.vm.label(kind)
        infoText: page.vm.tooltip(kind)
        AppComboBox {
            objectName: choiceRow.kind
            Accessible.name: choiceRow.title
            textRole: "text"
            valueRole: "text"
            implicitContentWidthPolicy: ComboBox.WidestTextWhenCompleted
            model: choiceRow.options
            currentIndex: indexOfValue(page.values[choiceRow.kind])
            displayText: currentIndex < 0 ? "" : currentText
            onActivated: index => page.vm.setSettingValue(choiceRow.kind, model[index].text)
            delegate: PlainItemDelegate {
                required property var modelData
                required property int index
                objectName: modelData.key
                width: parent ? parent.width : implicitWidth
                text: modelData.text
            }
        }
    }
    component NumberRow: DefaultSettingWidget {
        id: numberRow
        property string kind
        property int minValue: 0
        property int maxValue: 0
        property int interval: 100
        property string zeroText: ""
        property string unit: ""
        width: parent.width
        title: page.vm.label(kind)
        infoText: page.vm.tooltip(kind)
        NumberInputPicker {
            objectName: numberRow.kind
            label: page.vm.label(numberRow.kind)
            value: page.values[numberRow.kind] || 0
            minValue: numberRow.minValue
            maxValue: numberRow.maxValue
            incrementIntervalMs: numberRow.interval
            zeroText: numberRow.zeroText
            unit: numberRow.unit
            onChanged: v => page.vm.setSettingValue(numberRow.kind, v)
        }
    }
    component SwitchRow: DefaultSettingWidget {
        id: switchRow
        property string kind
        width: parent.width
        title: page.vm.label(kind)
        infoText: page.vm.tooltip(kind)
        SettingSwitch {
            objectName: switchRow.kind
            Accessible.name: switchRow.title
            checked: !!page.values[switchRow.kind]
            onToggled: page.vm.setSettingValue(switchRow.kind, checked)
        }
    }

    Flickable {
        id: scroll
        objectName: "alertSettingsScroll"
        anchors.fill: parent
        visible: page.vm.dataState.hasData
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        KeepsFocusInView { flickable: scroll }

        ColumnLayout {
            id: column
            x: (scroll.width - width) / 2
            y: 16
            width: Math.min(600, scroll.width - 32)
            spacing: 8

            Item {
                Layout.fillWidth: true
                implicitHeight: behaviorRow.implicitHeight
                ChoiceRow { id: behaviorRow; kind: "behavior"; options: page.vm.behaviorOptions }
            }
            Dimmed { ChoiceRow { kind: "displaymode"; options: page.vm.displayModeOptions } }
            Dimmed { NumberRow { kind: "priority"; maxValue: 10; interval: 100 } }
            Dimmed {
                DefaultSettingWidget {
                    width: parent.width
                    title: page.vm.label("ringtone")
                    infoText: page.vm.tooltip("ringtone")
                    NotificationSoundSelectDropdown {
                        objectName: "ringtone"
                        soundId: page.values.ringtone === undefined ? null : page.values.ringtone
                        onSoundChosen: id => page.vm.setSettingValue("ringtone", id)
                    }
                }
            }
            Dimmed { NumberRow { kind: "minvolume"; maxValue: 100; interval: 50 } }
            Dimmed { SwitchRow { kind: "vibrate" } }
            Dimmed { SwitchRow { kind: "turnonscreen" } }
            Dimmed { SwitchRow { kind: "unlockdevice" } }
            Dimmed { SwitchRow { kind: "cancomplete" } }
            Dimmed { NumberRow { kind: "reminderinterval"; maxValue: 60; interval: 100; zeroText: AppStrings.alertSettingsReminderNone; unit: AppStrings.unitMinutes } }
            Dimmed { NumberRow { kind: "expiration"; maxValue: 720; interval: 50; zeroText: AppStrings.alertSettingsExpirationDefault; unit: AppStrings.unitMinutes } }

            Button {
                id: saveButton
                objectName: "saveButton"
                Accessible.name: AppStrings.applyChanges
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 12
                enabled: page.vm.saveButtonState === SaveButtonStates.Enabled
                leftPadding: 20
                rightPadding: 24
                onClicked: page.vm.save()
                background: Rectangle {
                    implicitHeight: 44
                    radius: 22
                    color: saveButton.enabled ? MyTheme.colors.primary : MyTheme.colors.surfaceContainerHigh
                }
                contentItem: RowLayout {
                    spacing: 8
                    MyIcon {
                        visible: page.vm.saveButtonState !== SaveButtonStates.Loading
                        name: "save"
                        size: 24
                        color: saveButton.enabled ? MyTheme.colors.onPrimary : MyTheme.colors.onSurfaceVariant
                    }
                    SizedLoadingIndicator {
                        visible: page.vm.saveButtonState === SaveButtonStates.Loading
                        size: 24
                        strokeWidth: 3
                    }
                    Label {
                        text: AppStrings.applyChanges
                        textFormat: Text.PlainText
                        font: MyTheme.labelLarge
                        color: saveButton.enabled ? MyTheme.colors.onPrimary : MyTheme.colors.onSurfaceVariant
                    }
                }
            }
        }
    }
}
