import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The role chips of one topology item. A chip follows the subscription set;
// while its change is on the way it shows progress and cannot be tapped.
Item {
    id: root

    required property MyTopologyListVM vm
    property string locationId
    property var roles: []
    property bool isRoomOrLowerLevel: false

    implicitHeight: vm.subscriptionsState.hasData ? chips.implicitHeight : noData.implicitHeight

    NoDataHandlerWidget {
        id: noData
        anchors.left: parent.left
        anchors.right: parent.right
        implicitHeight: 48
        visible: !root.vm.subscriptionsState.hasData
        isCompact: true
        dataState: root.vm.subscriptionsState
        retryAction: function() { root.vm.refreshSubscriptions() }
    }

    Flow {
        id: chips
        anchors.left: parent.left
        anchors.right: parent.right
        visible: root.vm.subscriptionsState.hasData
        spacing: 0
        // The chips were placed when they were made, at no width; place them
        // again at once, so the card has its height before the list places it.
        onWidthChanged: forceLayout()

        Repeater {
            model: root.roles
            delegate: Item {
                id: slot
                required property var modelData
                readonly property int revision: root.vm.chipRevision
                readonly property bool selected: revision >= 0 && root.vm.isSelected(root.locationId, modelData.roleId)
                readonly property bool pending: revision >= 0 && root.vm.isPending(root.locationId, modelData.roleId)
                implicitWidth: chip.implicitWidth + 12
                implicitHeight: chip.implicitHeight + 12

                // Catches taps on and between the chips, so none reaches the card.
                MouseArea { anchors.fill: parent; hoverEnabled: false }

                Button {
                    id: chip
                    objectName: "roleChip_" + root.locationId + "_" + slot.modelData.roleId
                    anchors.centerIn: parent
                    checkable: false
                    checked: slot.selected
                    // Its name the role's; a screen reader hears whether it is on.
                    text: slot.modelData.roleName
                    Accessible.checkable: true
                    Accessible.checked: slot.selected
                    // Not disabled while its request runs: a disabled chip
                    // would drop the keyboard's focus. A press then does nothing.
                    property bool isPending: slot.pending
                    flat: true
                    topInset: 0
                    bottomInset: 0
                    padding: 6
                    leftPadding: 12
                    rightPadding: 12
                    contentItem: RowLayout {
                        spacing: 6
                        SizedLoadingIndicator {
                            visible: slot.pending
                            size: 16
                            strokeWidth: 2
                        }
                        MyIcon {
                            visible: slot.selected && !slot.pending
                            name: "check"
                            size: 18
                            color: MyTheme.colors.onSecondaryContainer
                        }
                        Label {
                            text: slot.modelData.roleName
                            textFormat: Text.PlainText
                            font: MyTheme.labelLarge
                            color: slot.selected ? MyTheme.colors.onSecondaryContainer : MyTheme.colors.onSurfaceVariant
                            opacity: slot.pending ? 0.6 : 1
                        }
                    }
                    background: Rectangle {
                        implicitHeight: 32
                        radius: 8
                        color: slot.selected ? MyTheme.colors.secondaryContainer : "transparent"
                        border.width: chip.visualFocus ? 2 : slot.selected ? 0 : 1
                        border.color: chip.visualFocus ? MyTheme.colors.primary : MyTheme.colors.outline
                    }
                    // A fast answer enables the chip again before the second
                    // click of a double click comes, which would switch the
                    // role straight back: for a moment after a tap the chip
                    // takes no other.
                    // Enter switches the chip as Space does, and goes no further
                    // (the card under it would open).
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: {
                        if (settle.running || slot.pending)
                            return
                        settle.restart()
                        root.vm.toggleRole(root.locationId, slot.modelData.roleId, root.isRoomOrLowerLevel)
                    }
                    Timer {
                        id: settle
                        objectName: "roleChipSettle"
                        // As the patient buttons: longer than a desktop's usual
                        // double-click interval (400 ms).
                        interval: 500
                    }
                }
            }
        }
    }
}
