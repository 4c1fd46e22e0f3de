import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// Every notification profile, filtered by the typed text; a tap chooses one.
Item {
    id: dialog
    objectName: "notificationProfileSearchDialog"

    required property NotificationProfileSearchVM vm
    // The dialog host sizes its card to this content.
    readonly property bool fitsContent: true
    // What the dialog is opened by.
    readonly property string title: AppStrings.addProfile

    implicitWidth: 600
    // 70 free above and below where the window allows.
    implicitHeight: Math.min(840, Math.max(600, Window.height - 140))

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        TextField {
            id: searchField
            objectName: "profileSearchTextField"
            Accessible.name: placeholderText
            Layout.fillWidth: true
            placeholderText: AppStrings.profileSearchHint
            leftPadding: 40
            focus: true
            onTextChanged: dialog.vm.filter(text)
            Component.onCompleted: forceActiveFocus()
            MyIcon {
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                color: MyTheme.colors.onSurfaceVariant
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            NoDataHandlerWidget {
                objectName: "profileSearchNoData"
                anchors.fill: parent
                visible: !dialog.vm.listState.hasData
                dataState: dialog.vm.listState
            }
            Label {
                objectName: "noProfilesAvailableText"
                anchors.centerIn: parent
                visible: dialog.vm.listState.hasData && searchList.count === 0
                text: AppStrings.noNotificationProfilesAvailable
                textFormat: Text.PlainText
                font: MyTheme.bodyLarge
                color: MyTheme.colors.onSurfaceVariant
            }
            ListView {
                id: searchList
                objectName: "profileSearchList"
                anchors.fill: parent
                visible: dialog.vm.listState.hasData
                clip: true
                spacing: 6
                model: dialog.vm.profiles
                add: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
                remove: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 150 } }
                displaced: Transition { NumberAnimation { properties: "y"; duration: 150 } }
                delegate: ItemDelegate {
                    id: profileItem
                    required property string profileId
                    required property string profileName
                    required property int index
                    objectName: "profileSearchItem_" + profileId
                    width: ListView.view.width
                    background: Rectangle {
                        radius: 12
                        color: profileItem.down ? MyTheme.colors.surfaceContainerHighest : MyTheme.colors.surfaceContainerLow
                        border.color: MyTheme.colors.outlineVariant
                    }
                    contentItem: Label {
                        text: profileItem.profileName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: MyTheme.bodyLarge
                        color: MyTheme.colors.onSurface
                    }
                    onClicked: dialog.vm.select(index)
                }
            }
        }
    }
}
