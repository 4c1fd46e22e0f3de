import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// One room: its label and patient in the title, the patient tab and the
// room's notifications.
Page {
    id: page
    objectName: "RoomDetailsView"
    title: vm.title
    // A page without a title is a nameless "page tab" to a screen reader.
    Accessible.name: vm.title

    required property RoomDetailsVM vm

    background: Rectangle { color: MyTheme.colors.surface }

    header: Column {
        ToolBar {
            width: parent.width
            background: Rectangle { color: MyTheme.colors.surface }
            RowLayout {
                anchors.fill: parent
                spacing: 6
                BackButton {
                    objectName: "backButton"
                    onClicked: NavigationMgr.goBack()
                }
                LocationLabelWidget {
                    objectName: "roomTitle"
                    Layout.maximumWidth: implicitWidth
                    Layout.fillWidth: true
                    locationType: 4
                    name: page.vm.title
                }
                Label {
                    objectName: "roomPatientName"
                    Layout.fillWidth: true
                    readonly property bool hasName: page.vm.patientName !== undefined && page.vm.patientName !== null
                    text: hasName ? page.vm.patientName : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 19
                    color: MyTheme.colors.onSurface
                }
            }
        }
        TabBar {
            id: tabs
            objectName: "roomTabs"
            width: parent.width
            background: Rectangle { color: MyTheme.colors.surface }
            component RoomTab: TabButton {
                id: tab
                contentItem: Label {
                    text: tab.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font: MyTheme.titleSmall
                    color: tab.checked ? MyTheme.colors.onTertiaryContainer : MyTheme.colors.onSurfaceVariant
                }
                background: Rectangle {
                    anchors.fill: parent
                    anchors.margins: 5
                    radius: 25
                    color: tab.checked ? MyTheme.colors.tertiaryContainer : "transparent"
                }
            }
            RoomTab { objectName: "patientDetailsTab"; text: AppStrings.patientDetailsTab }
            RoomTab { objectName: "notificationsTab"; text: AppStrings.notifications }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: tabs.currentIndex
        RoomPatientDetailsView {
            vm: page.vm.patientDetails
        }
        LocationNotificationsView {
            locationId: page.vm.roomId
        }
    }
}
