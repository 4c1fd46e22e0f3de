import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// One dashboard row: the notification badge, the location and the patient.
// Its view model lives as long as the row.
Item {
    id: row
    objectName: "locationRow_" + locationId

    required property int index
    required property string locationId
    required property string name
    required property int locationType
    property HomeDashboardVM dashboard
    readonly property LocationDashboardItemVM vm: _vm
    property LocationDashboardItemVM _vm: null

    Component.onCompleted: _vm = dashboard.createItemVM(locationId)
    // A renamed location keeps its row: the tap carries the new name.
    onNameChanged: if (_vm) _vm.setName(name)
    Component.onDestruction: if (_vm) _vm.dispose()

    implicitHeight: card.implicitHeight + 4

    // A Tab stop of its own (the list is none: a list that is one sends Tab
    // back to the control left last in it); Up and Down go to the row above
    // or below, Enter or Space opens it, and the list keeps it in view.
    activeFocusOnTab: true
    Keys.onReturnPressed: if (row.vm) row.vm.onItemTapped()
    Keys.onEnterPressed: if (row.vm) row.vm.onItemTapped()
    Keys.onSpacePressed: if (row.vm) row.vm.onItemTapped()
    Keys.onUpPressed: _focusRow(index - 1)
    Keys.onDownPressed: _focusRow(index + 1)
    onActiveFocusChanged: if (activeFocus && ListView.view) ListView.view.positionViewAtIndex(index, ListView.Contain)
    function _focusRow(at) {
        const list = ListView.view
        if (!list || at < 0 || at >= list.count)
            return
        list.positionViewAtIndex(at, ListView.Contain)
        const other = list.itemAtIndex(at)
        if (other)
            other.forceActiveFocus(Qt.TabFocusReason)
    }

    Accessible.role: Accessible.ListItem
    Accessible.name: [
        name,
        vm && vm.patientName ? vm.patientName : "",
        vm && vm.detailsState.hasData && !vm.detailsState.hasError && vm.activeCount > 0
            ? AppStrings.activeNotificationCount(vm.activeCount) : ""
    ].filter(t => t.trim() !== "").join(", ")
    Accessible.onPressAction: if (row.vm) row.vm.onItemTapped()

    Rectangle {
        id: card
        anchors.fill: parent
        anchors.margins: 2
        implicitHeight: line.implicitHeight + 16
        radius: 10
        color: MyTheme.colors.surfaceContainerLow
        border.color: row.activeFocus ? MyTheme.colors.primary : MyTheme.colors.outlineVariant
        border.width: row.activeFocus ? 2 : 1

        MouseArea {
            objectName: "locationRowTap"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: if (row.vm) row.vm.onItemTapped()
        }

        RowLayout {
            id: line
            anchors.fill: parent
            anchors.margins: 8
            spacing: 8

            // The badge.
            Item {
                id: badge
                objectName: "badge"
                Layout.preferredWidth: 45
                Layout.preferredHeight: 45
                readonly property var state: row.vm ? row.vm.detailsState : undefined
                readonly property int count: row.vm ? row.vm.activeCount : 0

                MyIcon {
                    objectName: "badgeError"
                    anchors.centerIn: parent
                    visible: !!badge.state && badge.state.hasError
                    name: "question_mark"
                    size: 32
                }
                SizedLoadingIndicator {
                    objectName: "badgeLoading"
                    anchors.centerIn: parent
                    visible: !row.vm || (!badge.state.hasData && !badge.state.hasError)
                    size: 24
                    strokeWidth: 3
                }
                Item {
                    objectName: "badgeBell"
                    anchors.fill: parent
                    visible: !!badge.state && badge.state.hasData && !badge.state.hasError && badge.count > 0
                    MyIcon {
                        anchors.centerIn: parent
                        name: "notifications"
                        size: 45
                        color: MyTheme.colors.primary
                    }
                    Label {
                        objectName: "badgeCount"
                        anchors.centerIn: parent
                        anchors.verticalCenterOffset: 2
                        visible: badge.count < 100
                        text: badge.count
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.bold: true
                        color: MyTheme.colors.onPrimary
                    }
                    MyIcon {
                        objectName: "badgeMany"
                        anchors.centerIn: parent
                        anchors.verticalCenterOffset: 2
                        visible: badge.count >= 100
                        name: "error"
                        size: 20
                        color: MyTheme.colors.onPrimary
                    }
                    MyIcon {
                        objectName: "badgeAllHandled"
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 12
                        visible: !!row.vm && row.vm.allHandled
                        name: "check_circle"
                        size: 18
                        color: "#66BB6A"
                    }
                }
            }

            LocationLabelWidget {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                locationType: row.locationType
                name: row.name
            }

            Label {
                objectName: "patientName"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                visible: !!row.vm && row.vm.patientName !== undefined && row.vm.patientName !== null
                text: visible ? row.vm.patientName : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 18
                color: MyTheme.colors.onSurface
            }
        }
    }
}
