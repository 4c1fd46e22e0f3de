import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The user's subscribed locations, each with its active notifications and,
// for a room, its patient; the bar clears all assignments or adds some.
Page {
    id: page
    Accessible.name: AppStrings.home
    objectName: "HomeDashboardView"
    title: AppStrings.home

    required property HomeDashboardVM vm

    background: Rectangle { color: MyTheme.colors.surface }

    component BarButton: ToolButton {
        id: barButton
        property string iconName
        property bool busy: false
        // Its own shade and focus mark: the style's ripple is a faint shade
        // that the software renderer draws at the window's corner.
        background: Rectangle {
            implicitHeight: 40
            radius: 8
            color: MyTheme.colors.onSurface
            opacity: barButton.down ? 0.12 : barButton.hovered ? 0.08 : 0
        }
        FocusRing { shown: barButton.visualFocus; inset: 0; radius: 8 }
        contentItem: RowLayout {
            spacing: 6
            Item {
                implicitWidth: 28
                implicitHeight: 28
                MyIcon {
                    anchors.centerIn: parent
                    visible: !barButton.busy
                    name: barButton.iconName
                    size: 28
                    color: barButton.enabled ? MyTheme.colors.primary : MyTheme.colors.onSurfaceVariant
                }
                SizedLoadingIndicator {
                    anchors.centerIn: parent
                    visible: barButton.busy
                    size: 28
                }
            }
            Label {
                text: barButton.text
                textFormat: Text.PlainText
                font.pixelSize: 18
                color: barButton.enabled ? MyTheme.colors.primary : MyTheme.colors.onSurfaceVariant
            }
        }
    }

    component AddButton: BarButton {
        objectName: "modifyAssignmentsButton"
        text: AppStrings.add
        iconName: "playlist_add"
        onClicked: page.vm.onModifyAssignments()
    }

    NoDataHandlerWidget {
        objectName: "noDataHandler"
        anchors.fill: parent
        visible: !page.vm.listState.hasData
        dataState: page.vm.listState
        retryAction: function() { page.vm.onRefreshAssignments() }
    }

    ColumnLayout {
        objectName: "noAssignments"
        anchors.centerIn: parent
        visible: page.vm.listState.hasData && list.count === 0
        spacing: 12
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: AppStrings.noAssignments
            textFormat: Text.PlainText
            font: MyTheme.titleMedium
            color: MyTheme.colors.onSurface
        }
        AddButton { Layout.alignment: Qt.AlignHCenter }
    }

    ListView {
        id: list
        objectName: "locationList"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 840)
        visible: page.vm.listState.hasData && count > 0
        model: page.vm.items
        boundsBehavior: Flickable.DragAndOvershootBounds
        spacing: 6
        // Pinned only on a window (not a page) both wide and tall; otherwise
        // it scrolls away and comes back on any upward scroll.
        headerPositioning: page.Window.width > 600 && page.Window.height > 600 ? ListView.OverlayHeader
                                                                               : ListView.PullBackHeader

        header: Rectangle {
            z: 2
            width: list.width
            height: 56
            color: MyTheme.colors.surface
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                BarButton {
                    objectName: "clearAllAssignmentsButton"
                    text: AppStrings.clearAssignments
                    iconName: "playlist_remove"
                    busy: page.vm.isClearing
                    enabled: !page.vm.isClearing
                    onClicked: page.vm.clearAssignments()
                }
                Item { Layout.fillWidth: true }
                AddButton {}
            }
        }

        delegate: LocationDashboardItemView {
            width: ListView.view.width
            dashboard: page.vm
        }

        add: Transition { NumberAnimation { property: "scale"; from: 0; to: 1; duration: 150 } }
        remove: Transition { NumberAnimation { property: "scale"; to: 0; duration: 150 } }
        displaced: Transition { NumberAnimation { properties: "x,y"; duration: 500 } }
    }
}
