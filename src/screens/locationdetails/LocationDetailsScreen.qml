import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// An enterprise, facility or unit: a header with the location's label and
// two tabs, its announcements and its notifications. From 600 wide the
// header stays; narrower, it moves away while the tab's list scrolls down
// and snaps back on any upward scroll.
Page {
    id: screen

    property var details: null
    title: details ? details.title : ""
    // Only the facility screen names its tabs.
    property bool tabKeys: false

    // By the window's width, not the page's (the shell's rail takes part of it).
    readonly property bool headerPinned: (Window.window ? Window.window.width : width) >= 600
    property bool _headerHidden: false
    onHeaderPinnedChanged: if (headerPinned) _headerHidden = false

    background: Rectangle { color: MyTheme.colors.surface }

    // The first list inside the shown tab page, whose scrolling moves the header.
    // A page may name its list as `scroller`; else the first shown one is taken.
    function _flickableIn(item) {
        if (!item || !item.visible)
            return null
        if (item.scroller !== undefined)
            return item.scroller
        if (item.contentY !== undefined && item.flicking !== undefined)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = _flickableIn(item.children[i])
            if (found)
                return found
        }
        return null
    }
    property var _scroller: null
    property real _lastContentY: 0
    function _findScroller() {
        _scroller = _flickableIn(pages.children[pages.currentIndex])
        _lastContentY = _scroller ? _scroller.contentY : 0
    }

    Connections {
        target: screen.headerPinned ? null : screen._scroller
        ignoreUnknownSignals: true
        function onContentYChanged() {
            const y = screen._scroller.contentY
            const atTop = y <= -screen._scroller.topMargin + 1
            if (y > screen._lastContentY && !atTop)
                screen._headerHidden = true
            else if (y < screen._lastContentY || atTop)
                screen._headerHidden = false
            screen._lastContentY = y
        }
    }

    component LocationTab: TabButton {
        id: tab
        contentItem: Label {
            text: tab.text
            textFormat: Text.PlainText
            font: MyTheme.titleSmall
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            color: tab.checked ? MyTheme.colors.onTertiaryContainer : MyTheme.colors.onSurfaceVariant
        }
        background: Item {
            implicitHeight: 48
            Rectangle {
                anchors.fill: parent
                anchors.margins: 5
                radius: 25
                color: tab.checked ? MyTheme.colors.tertiaryContainer : "transparent"
            }
        }
    }

    Item {
        id: header
        objectName: "locationHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        y: screen._headerHidden ? -height : 0
        height: toolbar.height + tabs.height
        z: 1
        Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

        Rectangle {
            anchors.fill: parent
            color: MyTheme.colors.surface
        }
        ToolBar {
            id: toolbar
            anchors.left: parent.left
            anchors.right: parent.right
            height: 56
            background: Rectangle { color: MyTheme.colors.surface }
            RowLayout {
                anchors.fill: parent
                anchors.rightMargin: 16
                spacing: 4
                BackButton {
                    objectName: "backButton"
                    onClicked: NavigationMgr.goBack()
                }
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    LocationLabelWidget {
                        objectName: "locationTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width)
                        locationType: screen.details ? screen.details.locationType : 0
                        name: screen.details ? screen.details.title : ""
                    }
                }
            }
        }
        TabBar {
            id: tabs
            objectName: "locationTabs"
            anchors.top: toolbar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            background: Rectangle { color: MyTheme.colors.surface }
            // The selected tab is marked by its own box, not the style's line.
            Material.accent: "transparent"
            onCurrentIndexChanged: findLater.restart()

            LocationTab {
                objectName: screen.tabKeys ? "publicAnnouncementsTab" : ""
                text: AppStrings.announcementsTab
            }
            LocationTab {
                objectName: screen.tabKeys ? "notificationsTab" : ""
                text: AppStrings.notifications
            }
        }
    }

    StackLayout {
        id: pages
        objectName: "locationTabPages"
        anchors.left: parent.left
        anchors.right: parent.right
        y: header.y + header.height
        height: parent.height - y
        currentIndex: tabs.currentIndex

        LocationPublicAnnouncementsView {
            vm: LocationPublicAnnouncementsVM {
                locationId: screen.details ? screen.details.locationId : ""
            }
        }
        LocationNotificationsView {
            locationId: screen.details ? screen.details.locationId : ""
        }
    }

    // Once the shown page has laid out its children.
    Timer {
        id: findLater
        interval: 0
        onTriggered: screen._findScroller()
    }
    Component.onCompleted: findLater.restart()
}
