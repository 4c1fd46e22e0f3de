import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// A location's past notifications: a button until the user asks for them,
// then the list, newest first, centred and at most 840 wide. As tall as its
// content; only the rows in the page's view are built.
Item {
    id: section
    objectName: "LocationHistoryNotificationsView"

    required property LocationHistoryNotificationsVM vm
    // The page's view over this item, from its top.
    property real viewTop: 0
    property real viewHeight: 0

    readonly property bool _showsRows: vm.dataState.hasData && vm.items.count > 0

    implicitHeight: !vm.isHistoryShown ? showButton.implicitHeight + 16
        : !vm.dataState.hasData ? noData.implicitHeight
        : _showsRows ? rows.implicitHeight : empty.implicitHeight + 32

    Button {
        id: showButton
        objectName: "showFullHistory"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 8
        visible: !section.vm.isHistoryShown
        text: AppStrings.showFullHistory
        flat: false
        contentItem: Label {
            text: showButton.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font: MyTheme.labelLarge
            color: MyTheme.colors.onSecondaryContainer
        }
        background: Rectangle {
            implicitHeight: 40
            implicitWidth: 64
            radius: 20
            color: showButton.down ? Qt.darker(MyTheme.colors.secondaryContainer, 1.1) : MyTheme.colors.secondaryContainer
        }
        onClicked: section.vm.showHistory()
    }

    Item {
        id: shown
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 16, 840)
        height: parent.height
        visible: section.vm.isHistoryShown

        NoDataHandlerWidget {
            id: noData
            anchors.left: parent.left
            anchors.right: parent.right
            height: implicitHeight
            visible: !section.vm.dataState.hasData
            dataState: section.vm.dataState
            retryAction: () => section.vm.refresh()
        }

        Label {
            id: empty
            objectName: "noLocationNotifications"
            anchors.centerIn: parent
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: section.vm.dataState.hasData && !section._showsRows
            text: AppStrings.noLocationNotifications
            textFormat: Text.PlainText
            font: MyTheme.titleMedium
            color: MyTheme.colors.onSurface
        }

        ColumnLayout {
            id: rows
            anchors.left: parent.left
            anchors.right: parent.right
            visible: section._showsRows
            spacing: 4

            Label {
                objectName: "fullNotificationHistory"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                text: AppStrings.fullNotificationHistory
                textFormat: Text.PlainText
                font: MyTheme.titleLarge
                color: MyTheme.colors.onSurface
            }
            InViewListView {
                id: view
                objectName: "locationHistoryList"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                viewTop: section.viewTop - shown.y - rows.y - y
                viewHeight: section.viewHeight
                model: section.vm.items
                keyboardRows: true
                accessibleName: AppStrings.fullNotificationHistory

                delegate: HistoryNotificationItemWidget {
                    width: ListView.view.width
                }

                add: Transition {
                    NumberAnimation { property: "scale"; from: 0; to: 1; duration: 250 }
                }
                remove: Transition {
                    NumberAnimation { property: "scale"; to: 0; duration: 250 }
                }
                move: Transition {
                    NumberAnimation { property: "y"; duration: 500; easing.type: Easing.InOutQuad }
                }
                displaced: Transition {
                    NumberAnimation { property: "y"; duration: 500; easing.type: Easing.InOutQuad }
                    NumberAnimation { property: "scale"; to: 1; duration: 250 }
                }
            }
        }
    }
}
