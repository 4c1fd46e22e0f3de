import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// The abstract roles of a profile as chips to drag onto the matrix, and the
// button that adds one; laid out in a row or (vertical) in a column.
// Pulled down past its top by more than 60, it calls pullAction.
Item {
    id: panel
    objectName: "abstractRolesPanel"

    property string profileId
    property bool vertical: false
    property var pullAction: null

    // A vertical list takes the pull itself, so its own scrolling is kept;
    // otherwise a vertical flickable around the whole panel does.
    readonly property Flickable puller: panel.vertical && roleList.visible ? roleList : pullArea
    // A row of chips wider than its room, and the height its bar takes below
    // them (the panel is that much taller).
    readonly property bool overflows: !panel.vertical && roleList.contentWidth > roleList.width
    readonly property real barRoom: overflows ? rowBar.height : 0
    function endPull(flickable) {
        if (flickable === panel.puller && flickable.verticalOvershoot < -60 && panel.pullAction)
            panel.pullAction()
    }

    NotificationProfileAbstractRolesVM {
        id: rolesVM
        profileId: panel.profileId
    }

    Flickable {
        id: pullArea
        objectName: "rolesPullArea"
        anchors.fill: parent
        interactive: panel.puller === pullArea
        contentWidth: width
        contentHeight: height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        boundsMovement: Flickable.StopAtBounds
        onDragEnded: panel.endPull(pullArea)

        GridLayout {
            width: pullArea.width - 8
            height: pullArea.height - 8
            x: 4
            y: 4
            flow: panel.vertical ? GridLayout.TopToBottom : GridLayout.LeftToRight
            rows: panel.vertical ? 2 : 1
            columns: panel.vertical ? 1 : 2
            rowSpacing: 8
            columnSpacing: 8

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                NoDataHandlerWidget {
                    anchors.fill: parent
                    visible: !rolesVM.dataState.hasData
                    dataState: rolesVM.dataState
                    isCompact: true
                    retryAction: function () { rolesVM.refresh() }
                }
                Label {
                    objectName: "noRolesText"
                    anchors.centerIn: parent
                    visible: rolesVM.dataState.hasData && rolesVM.roles.length === 0
                    text: AppStrings.noRolesAvailable
                    textFormat: Text.PlainText
                    color: MyTheme.colors.onSurfaceVariant
                }
                ListView {
                    id: roleList
                    objectName: "abstractRoleList"
                    anchors.fill: parent
                    visible: rolesVM.dataState.hasData
                    orientation: panel.vertical ? ListView.Vertical : ListView.Horizontal
                    spacing: 6
                    model: rolesVM.roles
                    flickableDirection: panel.vertical ? Flickable.VerticalFlick : Flickable.HorizontalFlick
                    boundsBehavior: panel.vertical ? Flickable.DragOverBounds : Flickable.StopAtBounds
                    boundsMovement: Flickable.StopAtBounds
                    onDragEnded: panel.endPull(roleList)
                    // A row of chips wider than its room shows its bar below
                    // them, so the chip cut at the edge reads as more to scroll
                    // to; a column has none.
                    ScrollBar.horizontal: ScrollBar {
                        id: rowBar
                        objectName: "abstractRoleScrollBar"
                        policy: panel.overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                    }
                    add: Transition { NumberAnimation { property: "scale"; from: 0; to: 1; duration: 150 } }
                    remove: Transition { NumberAnimation { property: "scale"; to: 0; duration: 150 } }
                    displaced: Transition { NumberAnimation { properties: "x,y"; duration: 150 } }
                    delegate: AbstractRoleItemWidget {
                        required property string modelData
                        roleName: modelData
                        vertical: panel.vertical
                        width: panel.vertical ? roleList.width : implicitWidth
                        height: panel.vertical ? implicitHeight : roleList.height - panel.barRoom
                        onRemoveRequested: rolesVM.showRoleDeleteConfirmation(modelData)
                    }
                }
            }
            Button {
                objectName: "addProfileRoleButton"
                Layout.alignment: Qt.AlignCenter
                text: AppStrings.addRole
                contentItem: Label {
                    text: AppStrings.addRole
                    textFormat: Text.PlainText
                    font: MyTheme.labelLarge
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: MyTheme.colors.onSecondaryContainer
                }
                background: Rectangle {
                    implicitHeight: 40
                    implicitWidth: 96
                    radius: 20
                    color: MyTheme.colors.secondaryContainer
                }
                onClicked: rolesVM.showNewRoleDialog()
            }
        }
    }

    MyIcon {
        objectName: "rolesPullIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 4 + Math.min(panel.vertical ? 40 : 12, -panel.puller.verticalOvershoot / 2)
        z: 20
        visible: panel.puller.dragging && panel.puller.verticalOvershoot < -8
        opacity: Math.min(1, -panel.puller.verticalOvershoot / 60)
        name: "refresh"
        size: panel.vertical ? 28 : 20
        color: MyTheme.colors.primary
    }
}
