import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The user's worklist: progress or the error while there is no list, a
// word of comfort for an empty one, else the rows under their headings.
// A reload that fails while rows are held shows its error above them.
// Rows are matched by id: arrivals and departures scale, moves slide.
Item {
    id: list

    property qmlDataState dataState
    property NotificationListModel model
    property var retryAction: null

    NoDataHandlerWidget {
        anchors.fill: parent
        visible: !list.dataState.hasData
        dataState: list.dataState
        retryAction: list.retryAction
    }

    NoDataHandlerWidget {
        id: errorBeside
        objectName: "listErrorBeside"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        visible: list.dataState.hasData && list.dataState.hasError
        height: visible ? implicitHeight : 0
        isCompact: true
        dataState: list.dataState
        retryAction: list.retryAction
    }

    Label {
        objectName: "allCaughtUp"
        anchors.centerIn: parent
        visible: list.dataState.hasData && list.model && list.model.count === 0
        text: AppStrings.allCaughtUp
        textFormat: Text.PlainText
        font: MyTheme.titleMedium
        color: MyTheme.colors.onSurface
    }

    ListView {
        id: view
        objectName: "notificationList"
        anchors.fill: parent
        anchors.topMargin: errorBeside.height
        visible: list.dataState.hasData && list.model && list.model.count > 0
        model: list.model
        clip: true
        spacing: 6
        topMargin: 4
        bottomMargin: 12
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        // From the keyboard: Tab reaches the list, the arrows move between
        // its rows (the headings are passed over), Enter or Space opens one.
        activeFocusOnTab: true
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        currentIndex: -1
        property int _step: 1
        function _isRow(index) {
            const item = itemAtIndex(index)
            return !!item && !item.isHeading
        }
        function _open() {
            const item = itemAtIndex(currentIndex)
            if (item && !item.isHeading)
                NavigationMgr.goToNotificationDetails(item.notificationId, item.notificationType)
        }
        onActiveFocusChanged: {
            if (!activeFocus || (currentIndex >= 0 && _isRow(currentIndex)))
                return
            _step = 1
            if (currentIndex === 0)
                currentIndex = 1
            else
                currentIndex = 0
        }
        onCurrentIndexChanged: {
            if (currentIndex < 0)
                return
            positionViewAtIndex(currentIndex, ListView.Contain)
            if (!_isRow(currentIndex)) {
                const next = currentIndex + _step
                if (next >= 0 && next < count)
                    currentIndex = next
                else
                    currentIndex = currentIndex - _step
            }
        }
        Keys.onUpPressed: { _step = -1; decrementCurrentIndex() }
        Keys.onDownPressed: { _step = 1; incrementCurrentIndex() }
        Keys.onReturnPressed: _open()
        Keys.onEnterPressed: _open()
        Keys.onSpacePressed: _open()

        delegate: Item {
            id: entry

            required property int index
            required property string itemKind
            required property string notificationId
            required property string notificationType
            required property string categoryId
            required property string title
            required property date time
            required property string locationName
            required property int locationType
            required property string patientName
            required property bool showLocationDetails
            required property string badge
            required property color badgeColor

            readonly property bool isHeading: itemKind === "activeHeader" || itemKind === "acceptedHeader"

            width: ListView.view.width
            implicitHeight: loader.implicitHeight
            height: implicitHeight
            transformOrigin: Item.Center

            Loader {
                id: loader
                width: parent.width
                sourceComponent: entry.itemKind === "activeHeader" ? activeHeading
                    : entry.itemKind === "acceptedHeader" ? acceptedHeading : notificationRow
            }
            Component {
                id: activeHeading
                ActiveHeaderItemWidget {}
            }
            Component {
                id: acceptedHeading
                AcceptedHeaderItemWidget {}
            }
            Component {
                id: notificationRow
                ActiveNotificationItemWidget {
                    keyboardCurrent: view.activeFocus && entry.ListView.isCurrentItem
                    notificationId: entry.notificationId
                    notificationType: entry.notificationType
                    categoryId: entry.categoryId
                    title: entry.title
                    time: entry.time
                    locationName: entry.locationName
                    locationType: entry.locationType
                    patientName: entry.patientName
                    showLocationDetails: entry.showLocationDetails
                    badge: entry.badge
                    badgeColor: entry.badgeColor
                }
            }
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
            // An item caught mid-arrival ends at its full size.
            NumberAnimation { property: "scale"; to: 1; duration: 250 }
        }
    }
}
