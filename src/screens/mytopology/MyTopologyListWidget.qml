import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The topology list: one card per location, its role chips below the label.
Item {
    id: root
    objectName: "topologyList"

    required property MyTopologyListVM vm

    NoDataHandlerWidget {
        objectName: "topologyNoData"
        anchors.fill: parent
        visible: !root.vm.listState.hasData
        dataState: root.vm.listState
        retryAction: function() { root.vm.refresh() }
    }

    Label {
        objectName: "noAccess"
        anchors.centerIn: parent
        visible: root.vm.listState.hasData && list.count === 0
        text: AppStrings.noAccess
        textFormat: Text.PlainText
        font: MyTheme.titleMedium
        color: MyTheme.colors.onSurface
    }

    // The next card from `from` in direction `step` that opens takes the focus.
    function focusCard(from, step) {
        for (let at = from + step; at >= 0 && at < list.count; at += step) {
            list.positionViewAtIndex(at, ListView.Contain)
            const card = list.itemAtIndex(at)
            if (card && card.isTappable) {
                card.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    ListView {
        id: list
        objectName: "topologyItems"
        anchors.fill: parent
        visible: root.vm.listState.hasData && count > 0
        model: root.vm.items
        clip: true
        reuseItems: true
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: entry
            required property int index
            required property string locationId
            required property string name
            required property int locationType
            required property var roles
            required property bool isTappable
            required property bool isRoomOrLowerLevel

            objectName: "topologyItem_" + locationId
            // The list by its id: its attached view is set only after the card is made.
            width: list.width
            implicitHeight: card.implicitHeight + 8

            // A card that opens is a Tab stop of its own (the list is none,
            // so Tab walks the cards and their chips in turn); Up and Down go
            // to the card above or below that opens, Enter or Space opens
            // it, and the list keeps it in view.
            activeFocusOnTab: entry.isTappable
            Keys.onReturnPressed: root.vm.onItemTap(entry.locationId)
            Keys.onEnterPressed: root.vm.onItemTap(entry.locationId)
            Keys.onSpacePressed: root.vm.onItemTap(entry.locationId)
            Keys.onUpPressed: root.focusCard(index, -1)
            Keys.onDownPressed: root.focusCard(index, 1)
            onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)

            Accessible.role: entry.isTappable ? Accessible.Button : Accessible.ListItem
            Accessible.name: entry.name
            Accessible.onPressAction: if (entry.isTappable) root.vm.onItemTap(entry.locationId)

            Rectangle {
                id: card
                anchors.fill: parent
                anchors.margins: 4
                implicitHeight: content.implicitHeight + 16
                radius: 12
                color: entry.isRoomOrLowerLevel ? MyTheme.colors.surfaceContainerLow : MyTheme.colors.surfaceContainerHigh
                border.width: entry.activeFocus ? 2 : 0
                border.color: MyTheme.colors.primary

                MouseArea {
                    objectName: "topologyItemTap_" + entry.locationId
                    anchors.fill: parent
                    enabled: entry.isTappable
                    cursorShape: entry.isTappable ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: root.vm.onItemTap(entry.locationId)
                }

                // Placed by bindings, not by a layout or a positioner, which
                // would size the chips a frame late: a card that changes height
                // while it grows in is left out of place by the list, over the
                // card below it and with a gap above.
                Item {
                    id: content
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 8
                    implicitHeight: label.implicitHeight + (entry.roles.length > 0 ? 6 + chips.implicitHeight : 0)
                    LocationLabelWidget {
                        id: label
                        width: content.width
                        locationType: entry.locationType
                        name: entry.name
                        backgroundColor: "transparent"
                    }
                    RolesListItemWidget {
                        id: chips
                        y: label.height + 6
                        width: content.width
                        visible: entry.roles.length > 0
                        vm: root.vm
                        locationId: entry.locationId
                        roles: entry.roles
                        isRoomOrLowerLevel: entry.isRoomOrLowerLevel
                    }
                }
            }
        }

        add: Transition { NumberAnimation { property: "scale"; from: 0; to: 1; duration: 150 } }
        remove: Transition { NumberAnimation { property: "scale"; to: 0; duration: 150 } }
        displaced: Transition { NumberAnimation { properties: "x,y"; duration: 500 } }
    }
}
