import QtQuick
import QtQuick.Controls
import Korimba

// The rows of a location's active notifications, matched by id: arrivals
// and departures scale, moves slide. As tall as its content; only the rows
// in the page's view (`viewTop`, `viewHeight`, from this item's top) are
// built.
Item {
    id: list

    property qmlDataState dataState
    property NotificationListModel model
    property var retryAction: null
    property real viewTop: 0
    property real viewHeight: 0

    readonly property bool _showsRows: dataState.hasData && model && model.count > 0

    implicitHeight: !dataState.hasData ? noData.implicitHeight
        : _showsRows ? view.implicitHeight : empty.implicitHeight + 32

    NoDataHandlerWidget {
        id: noData
        anchors.left: parent.left
        anchors.right: parent.right
        height: implicitHeight
        visible: !list.dataState.hasData
        dataState: list.dataState
        retryAction: list.retryAction
    }

    Label {
        id: empty
        objectName: "noActiveNotifications"
        anchors.centerIn: parent
        visible: list.dataState.hasData && !list._showsRows
        text: AppStrings.noActiveNotifications
        textFormat: Text.PlainText
        font: MyTheme.titleMedium
        color: MyTheme.colors.onSurface
    }

    InViewListView {
        id: view
        objectName: "locationNotificationList"
        anchors.left: parent.left
        anchors.right: parent.right
        height: implicitHeight
        visible: list._showsRows
        viewTop: list.viewTop - y
        viewHeight: list.viewHeight
        model: list.model
        spacing: 6
        keyboardRows: true
        accessibleName: AppStrings.notifications

        delegate: ActiveNotificationItemWidget {
            required notificationId
            required notificationType
            required categoryId
            required title
            required time
            required locationName
            required locationType
            required patientName
            required showLocationDetails
            required badge
            required badgeColor

            width: ListView.view.width
            height: implicitHeight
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
