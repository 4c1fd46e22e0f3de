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
        Accessible.role: Accessible.List
        Accessible.name: AppStrings.notifications
        highlightFollowsCurrentItem: false
        currentIndex: -1
        property int _step: 1
        onActiveFocusChanged: {
            if (activeFocus && currentIndex < 0) {
                _step = 1
                currentIndex = 0
            }
        }
        onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
        Keys.onUpPressed: { _step = -1; decrementCurrentIndex() }
        Keys.onDownPressed: { _step = 1; incrementCurrentIndex() }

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

            // The keyboard passes over the headings, on in the way it went.
            ListView.onIsCurrentItemChanged: {
                if (!ListView.isCurrentItem || !isHeading)
                    return
                const next = index + view._step
                view.currentIndex = next >= 0 && next < view.count ? next : index - view._step
            }
            function open() {
                if (!isHeading)
                    NavigationMgr.goToNotificationDetails(notificationId, notificationType)
            }
            Keys.onReturnPressed: open()
            Keys.onEnterPressed: open()
            Keys.onSpacePressed: open()
            // The entry takes the focus, so it speaks for its row (untyped:
            // the loader's item is the row widget).
            readonly property var _row: loader.item
            Accessible.role: isHeading ? Accessible.Heading : Accessible.ListItem
            Accessible.name: itemKind === "activeHeader" ? AppStrings.awaitingResponse
                : itemKind === "acceptedHeader" ? AppStrings.myResponsibilities
                : _row ? _row.spokenName : title
            Accessible.onPressAction: open()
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
                    Accessible.ignored: true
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
