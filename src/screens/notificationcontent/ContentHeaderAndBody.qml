import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// A type view's frame: the notification header above a scrolling body
// (the body's items go in as children).
Item {
    id: frame

    required property NotificationContentVM vm
    default property alias body: bodyColumn.data
    // The part of the body in view, from the body's top: a long body item
    // builds only what lies there.
    readonly property real bodyViewTop: (frame._bodyFlickable ? frame._bodyFlickable.contentY : 0) - bodyColumn.y
    readonly property real bodyViewHeight: scroll.height
    readonly property Flickable _bodyFlickable: scroll

    // Scrolls the body so that an item of it is in view (one the keyboard
    // reached).
    function reveal(item) { bodyKeeper.reveal(item) }
    function _scrollTo(y) {
        const flickable = _bodyFlickable
        if (flickable)
            flickable.contentY = Math.max(0, Math.min(y, flickable.contentHeight - flickable.height))
    }

    KeepsFocusInView {
        id: bodyKeeper
        flickable: frame._bodyFlickable
        margin: 12
        followsFocus: false
    }

    // An item, not a layout: a layout would overwrite this with its own.
    // Without a body (a blank message) the header stands alone.
    implicitHeight: header.implicitHeight + (bodyColumn.implicitHeight > 0 ? bodyColumn.implicitHeight + 24 : 0)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        NotificationHeaderWidget {
            id: header
            Layout.fillWidth: true
            notificationId: frame.vm.notificationId
            categoryId: frame.vm.categoryId
            title: frame.vm.title
            subtitle: frame.vm.subtitle
            locationName: frame.vm.locationName
            locationType: frame.vm.locationType
            time: frame.vm.time
        }
        // A Flickable, not a ScrollView: a ScrollView takes the arrow keys
        // of every control inside it, and the full-screen view pages with
        // Left and Right.
        Flickable {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: bodyColumn.implicitHeight + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            ColumnLayout {
                id: bodyColumn
                objectName: "contentBody"
                x: 12
                y: 12
                width: scroll.width - 24
                spacing: 12

                // A body longer than its place is a Tab stop, scrolled by
                // the keys; they scroll it also from a control inside it.
                readonly property Flickable flickable: frame._bodyFlickable
                activeFocusOnTab: flickable !== null && flickable.contentHeight > flickable.height + 1
                Keys.onUpPressed: frame._scrollTo(flickable.contentY - 40)
                Keys.onDownPressed: frame._scrollTo(flickable.contentY + 40)
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_PageUp)
                        frame._scrollTo(flickable.contentY - flickable.height * 0.9)
                    else if (event.key === Qt.Key_PageDown)
                        frame._scrollTo(flickable.contentY + flickable.height * 0.9)
                    else if (event.key === Qt.Key_Home && event.modifiers & Qt.ControlModifier)
                        frame._scrollTo(0)
                    else if (event.key === Qt.Key_End && event.modifiers & Qt.ControlModifier)
                        frame._scrollTo(flickable.contentHeight)
                    else
                        event.accepted = false
                }
            }
        }
    }
    // The body's focus mark.
    Rectangle {
        objectName: "contentBodyFocus"
        visible: bodyColumn.activeFocus
        x: scroll.x
        y: scroll.y
        width: scroll.width
        height: scroll.height
        color: "transparent"
        border.width: 2
        border.color: MyTheme.colors.primary
        radius: 4
    }
}
