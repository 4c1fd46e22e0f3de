import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// A notification's update history: the level choice and the summary/all
// toggle above the list, kept live from the notification's updates.
Item {
    id: sheet
    objectName: "NotificationHistoryDetailsView"

    property string notificationId
    readonly property NotificationHistoryDetailsVM vm: historyVm

    implicitWidth: 400
    implicitHeight: 500

    NotificationHistoryDetailsVM {
        id: historyVm
        notificationId: sheet.notificationId
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            AppComboBox {
                id: levelChoice
                objectName: "historyLevelChoice"
                visible: historyVm.availableLevels.length >= 2
                flat: true
                model: historyVm.availableLevels
                textRole: "label"
                valueRole: "level"
                currentIndex: {
                    for (let i = 0; i < historyVm.availableLevels.length; ++i) {
                        if (historyVm.availableLevels[i].level === historyVm.selectedLevel)
                            return i
                    }
                    return -1
                }
                displayText: currentIndex < 0 ? "" : currentText
                onActivated: (index) => historyVm.onLocationLevelChanged(historyVm.availableLevels[index].level)
            }
            Item { Layout.fillWidth: true }
            Row {
                objectName: "historyViewToggle"
                Repeater {
                    model: [{ key: "historySummaryButton", text: AppStrings.historySummary, value: 0 },
                            { key: "historyAllButton", text: AppStrings.historyAll, value: 1 }]
                    delegate: Button {
                        id: segment
                        required property var modelData
                        objectName: modelData.key
                        text: modelData.text
                        checked: historyVm.viewType === modelData.value
                        flat: true
                        contentItem: Label {
                            text: segment.text
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font: MyTheme.labelLarge
                            color: segment.checked ? MyTheme.colors.onSecondaryContainer : MyTheme.colors.onSurface
                        }
                        background: Rectangle {
                            implicitWidth: 96
                            implicitHeight: 40
                            radius: 20
                            color: segment.checked ? MyTheme.colors.secondaryContainer : "transparent"
                            border.width: segment.visualFocus ? 2 : 1
                            border.color: segment.visualFocus ? MyTheme.colors.primary : MyTheme.colors.outline
                        }
                        onClicked: if (!checked) historyVm.onSegmentChanged(modelData.value)
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            NoDataHandlerWidget {
                anchors.fill: parent
                visible: !historyVm.listState.hasData
                dataState: historyVm.listState
                retryAction: function() { historyVm.refresh() }
            }
            MyIcon {
                objectName: "historyEmpty"
                anchors.centerIn: parent
                visible: historyVm.listState.hasData && list.count === 0
                name: "history"
                size: 48
                color: MyTheme.colors.onSurfaceVariant
                opacity: 0.5
            }
            ListView {
                id: list
                objectName: "historyList"
                anchors.fill: parent
                visible: historyVm.listState.hasData
                clip: true
                spacing: 6
                model: historyVm.items
                add: Transition { NumberAnimation { property: "scale"; from: 0; to: 1; duration: 150 } }
                remove: Transition { NumberAnimation { property: "scale"; to: 0; duration: 150 } }
                displaced: Transition { NumberAnimation { properties: "y"; duration: 500 } }
                delegate: StatusUpdateCard {
                    width: ListView.view.width
                }
            }
        }
    }
}
