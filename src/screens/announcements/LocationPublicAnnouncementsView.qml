import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// A location's announcements, newest first, kept live; the button opens the
// form of a new one. Lives inside a tab, so it has no bar of its own.
Item {
    id: view
    objectName: "LocationPublicAnnouncementsView"

    required property LocationPublicAnnouncementsVM vm
    // The list whose scrolling moves the location screen's header.
    readonly property Flickable scroller: list

    NoDataHandlerWidget {
        objectName: "announcementsNoData"
        anchors.centerIn: parent
        visible: !view.vm.state.hasData
        dataState: view.vm.state
        retryAction: () => view.vm.refresh()
    }

    Label {
        objectName: "noAnnouncements"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 32)
        visible: view.vm.state.hasData && view.vm.isEmpty
        text: AppStrings.noAnnouncementsAvailable
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: MyTheme.bodyLarge
        color: MyTheme.colors.onSurfaceVariant
    }

    // The keyboard walks the cards to read them; none opens.
    RowListView {
        id: list
        objectName: "announcementList"
        Accessible.name: AppStrings.announcementsTab
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(840, parent.width)
        visible: view.vm.state.hasData && !view.vm.isEmpty
        clip: true
        spacing: 10
        topMargin: 12
        // Room for the button over the last card.
        bottomMargin: 88
        model: view.vm.items
        delegate: PublicAnnouncementItemWidget {
            required property var model
            objectName: "announcementCard"
            x: 12
            width: list.width - 24
            categoryId: model.categoryId
            title: model.title
            message: model.message
            time: model.time
            hasMessage: model.hasMessage
            Accessible.role: Accessible.ListItem
            Accessible.name: hasMessage ? title + ", " + message : title
            FocusRing { shown: parent.activeFocus; inset: 0; radius: 12 }
        }
        add: Transition {
            NumberAnimation { property: "scale"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
        }
        remove: Transition {
            NumberAnimation { property: "scale"; to: 0; duration: 250 }
        }
        displaced: Transition {
            NumberAnimation { properties: "x,y"; duration: 250 }
        }
    }

    Button {
        id: fab
        objectName: "createNewAnnouncementFAB"
        Accessible.name: AppStrings.newAnnouncement
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        Material.background: MyTheme.colors.primaryContainer
        Material.foreground: MyTheme.colors.onPrimaryContainer
        Material.elevation: 3
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: AppStrings.newAnnouncement
        contentItem: RowLayout {
            spacing: 8
            MyIcon { name: "add"; color: MyTheme.colors.onPrimaryContainer }
            Label {
                text: AppStrings.newAnnouncementShort
                textFormat: Text.PlainText
                font: MyTheme.labelLarge
                color: MyTheme.colors.onPrimaryContainer
            }
        }
        background: Rectangle {
            implicitHeight: 56
            implicitWidth: 96
            radius: 16
            color: fab.down ? Qt.darker(MyTheme.colors.primaryContainer, 1.1) : MyTheme.colors.primaryContainer
        }
        onClicked: view.vm.createNew()
    }
}
