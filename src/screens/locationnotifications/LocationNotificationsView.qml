import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The notifications tab of a location: its active notifications, live, and
// below them its full history on request, in one scrolling column. Embed it
// as `LocationNotificationsView { locationId: ... }`; the location counts as
// shown while this item exists.
Item {
    id: view
    objectName: "LocationNotificationsView"

    property string locationId

    LocationActiveNotificationsVM {
        id: activeVm
        locationId: view.locationId
    }
    LocationHistoryNotificationsVM {
        id: historyVm
        locationId: view.locationId
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            id: column
            width: scroll.availableWidth
            spacing: 8

            // The view's top over the column: each list builds only the
            // rows in view.
            readonly property real viewTop: (scroll.contentItem as Flickable).contentY - y

            LocationActiveNotificationsView {
                Layout.fillWidth: true
                vm: activeVm
                viewTop: column.viewTop - y
                viewHeight: scroll.availableHeight
            }
            Rectangle {
                objectName: "sectionDivider"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(parent.width, 840)
                Layout.preferredHeight: 1
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                color: MyTheme.colors.outlineVariant
            }
            LocationHistoryNotificationsView {
                Layout.fillWidth: true
                vm: historyVm
                viewTop: column.viewTop - y
                viewHeight: scroll.availableHeight
            }
            Item { Layout.preferredHeight: 12 }
        }
    }
}
