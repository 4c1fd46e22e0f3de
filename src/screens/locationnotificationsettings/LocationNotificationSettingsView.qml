import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// The notification profiles implemented at one location: one card per
// profile with its default tick and role mapping, and the add button.
Page {
    id: page
    objectName: "LocationNotificationSettingsView"
    title: vm.title

    required property LocationNotificationSettingsVM vm

    background: Rectangle { color: MyTheme.colors.surface }

    header: ToolBar {
        implicitHeight: 56
        background: Rectangle { color: MyTheme.colors.surface }
        BackButton {
            id: backButton
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            onClicked: NavigationMgr.goBack()
        }
        AppBarTitle {
            objectName: "appBarTitle"
            anchors.left: backButton.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: page.vm.title
        }
    }

    Item {
        id: body
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 840)
        height: parent.height

        NoDataHandlerWidget {
            objectName: "profilesNoData"
            anchors.fill: parent
            visible: !page.vm.listState.hasData
            dataState: page.vm.listState
            retryAction: () => page.vm.refresh()
        }
        Label {
            objectName: "noProfilesText"
            anchors.centerIn: parent
            width: parent.width - 32
            visible: page.vm.listState.hasData && list.count === 0
            text: AppStrings.noProfileAssignedToLocation
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font: MyTheme.bodyLarge
            color: MyTheme.colors.onSurfaceVariant
        }
        ListView {
            id: list
            objectName: "profileList"
            anchors.fill: parent
            // The cards stay (with their view models) while a reload shows
            // progress. Empty, it stays too: the pull works around the text.
            visible: page.vm.listState.hasData
            topMargin: 8
            bottomMargin: 88
            spacing: 8
            clip: true
            model: page.vm.profiles
            boundsBehavior: Flickable.DragOverBounds
            // Pulled down past the top: reload.
            onDragEnded: if (contentY < originY - topMargin - 72) page.vm.refresh()

            add: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
            remove: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 150 } }
            displaced: Transition { NumberAnimation { properties: "y"; duration: 150 } }

            delegate: LocationProfileImplementationItemWidget {
                required property string profileId
                width: ListView.view.width - 16
                x: 8
                screenVm: page.vm
                card: page.vm.cardFor(profileId)
            }
        }
    }

    Button {
        id: addButton
        objectName: "assignNewProfileFAB"
        Accessible.name: AppStrings.addProfile
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        z: 1
        // Only a loaded list tells which profiles are implemented already.
        enabled: !page.vm.isAdding && page.vm.listState.hasData
        padding: 16
        background: Rectangle {
            implicitHeight: 56
            radius: 16
            color: addButton.down ? Qt.darker(MyTheme.colors.primaryContainer, 1.1) : MyTheme.colors.primaryContainer
            opacity: addButton.enabled ? 1 : 0.7
        }
        contentItem: RowLayout {
            spacing: 8
            Item {
                implicitWidth: 24
                implicitHeight: 24
                MyIcon {
                    anchors.fill: parent
                    visible: !page.vm.isAdding
                    name: "add"
                    color: MyTheme.colors.onPrimaryContainer
                }
                SizedLoadingIndicator {
                    objectName: "addProfileProgress"
                    anchors.fill: parent
                    visible: page.vm.isAdding
                    size: 24
                    strokeWidth: 3
                }
            }
            Label {
                text: AppStrings.addProfile
                textFormat: Text.PlainText
                font: MyTheme.labelLarge
                color: MyTheme.colors.onPrimaryContainer
            }
        }
        onClicked: page.vm.openProfileSearch()
    }
}
