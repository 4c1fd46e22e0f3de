import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// A settings screen of the configuration area: one number picker per
// setting, the apply button under them and a reset action in the app bar.
// `settings` lists {key, title, info, min, max, interval, unit}; each picker shows
// vm[key] and reports a new value through `edited`.
AdaptiveConfigScaffold {
    id: screen

    required property var vm
    property var settings: []

    signal edited(string key, int value)

    centerTitle: true

    actions: [
        IconButton {
            objectName: "resetButton"
            enabled: screen.vm.canApply
            contentItem: MyIcon {
                name: "undo"
                size: 24
                color: MyTheme.colors.onSurface
                opacity: parent.enabled ? 1 : 0.38
            }
            toolTipText: AppStrings.settingsReset
            onClicked: screen.vm.resetToServerSettings()
        }
    ]

    body: Item {
        NoDataHandlerWidget {
            anchors.fill: parent
            visible: !screen.vm.dataState.hasData
            dataState: screen.vm.dataState
            retryAction: () => screen.vm.onRetry()
        }

        ScrollView {
            id: scroll
            anchors.fill: parent
            visible: screen.vm.dataState.hasData
            contentWidth: availableWidth

            ColumnLayout {
                x: Math.max(0, (scroll.availableWidth - width) / 2)
                width: Math.min(scroll.availableWidth, 840)
                spacing: 8

                Item { Layout.preferredHeight: 8 }
                Repeater {
                    model: screen.settings
                    delegate: DefaultSettingWidget {
                        id: row
                        required property var modelData
                        objectName: modelData.key + "Setting"
                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        Layout.rightMargin: 12
                        title: modelData.title
                        infoText: modelData.info
                        NumberInputPicker {
                            objectName: row.modelData.key + "Picker"
                            label: row.modelData.title
                            minValue: row.modelData.min
                            maxValue: row.modelData.max
                            incrementIntervalMs: row.modelData.interval
                            unit: row.modelData.unit || ""
                            value: screen.vm[row.modelData.key]
                            onChanged: v => screen.edited(row.modelData.key, v)
                        }
                    }
                }
                Item { Layout.preferredHeight: 10 }
                Button {
                    id: applyButton
                    objectName: "applyButton"
                    Accessible.name: AppStrings.applyChanges
                    Layout.alignment: Qt.AlignHCenter
                    enabled: screen.vm.canApply
                    readonly property color textColor: enabled ? MyTheme.colors.onPrimary
                                                               : Qt.alpha(MyTheme.colors.onSurface, 0.38)
                    background: Rectangle {
                        implicitHeight: 40
                        radius: 20
                        color: applyButton.enabled ? MyTheme.colors.primary : Qt.alpha(MyTheme.colors.onSurface, 0.12)
                    }
                    onClicked: screen.vm.onApplyClicked()
                    contentItem: RowLayout {
                        spacing: 8
                        Item {
                            implicitWidth: 24
                            implicitHeight: 24
                            MyIcon {
                                visible: !screen.vm.isSaving
                                name: "save"
                                size: 24
                                color: applyButton.textColor
                            }
                            SizedLoadingIndicator {
                                objectName: "applyProgress"
                                visible: screen.vm.isSaving
                                size: 24
                                strokeWidth: 3
                            }
                        }
                        Label {
                            text: AppStrings.applyChanges
                            textFormat: Text.PlainText
                            font: MyTheme.labelLarge
                            color: applyButton.textColor
                        }
                    }
                }
                Item { Layout.preferredHeight: 16 }
            }
        }
    }
}
