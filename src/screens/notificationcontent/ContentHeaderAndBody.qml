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
    readonly property real bodyViewHeight: scroll.availableHeight
    readonly property Flickable _bodyFlickable: scroll.contentItem as Flickable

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
        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true
            ColumnLayout {
                id: bodyColumn
                x: 12
                y: 12
                width: scroll.availableWidth - 24
                spacing: 12
            }
        }
    }
}
