import QtQuick
import QtQuick.Layouts
import Korimba

// A location's active notifications, centred and at most 840 wide, as tall
// as its content.
Item {
    id: section
    objectName: "LocationActiveNotificationsView"

    required property LocationActiveNotificationsVM vm
    // The page's view over this item, from its top.
    property real viewTop: 0
    property real viewHeight: 0

    implicitHeight: list.implicitHeight

    LocationActiveNotificationsListWidget {
        id: list
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 16, 840)
        dataState: section.vm.dataState
        model: section.vm.items
        retryAction: () => section.vm.refresh()
        viewTop: section.viewTop - y
        viewHeight: section.viewHeight
    }
}
