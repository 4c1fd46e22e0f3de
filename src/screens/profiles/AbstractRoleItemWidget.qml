import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// One abstract role: its name, which drags onto the matrix from the first
// press, and a delete button. While dragging, a card with the name follows
// the pointer on the window's overlay, above every page.
Rectangle {
    id: chip
    objectName: "roleChip_" + roleName

    property string roleName
    property bool vertical: false
    signal removeRequested()

    implicitWidth: Math.max(36, row.implicitWidth + 16)
    implicitHeight: Math.max(36, row.implicitHeight + 8)
    radius: 8
    color: MyTheme.colors.tertiaryContainer
    Accessible.role: Accessible.StaticText
    Accessible.name: roleName

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 2
        spacing: 2

        Label {
            id: name
            objectName: "roleChipName"
            Layout.fillWidth: chip.vertical
            Layout.minimumWidth: 36
            text: chip.roleName
            textFormat: Text.PlainText
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            color: MyTheme.colors.onTertiaryContainer

            // A name cut short is told whole under the pointer.
            HoverHandler { id: nameHover }
            Loader {
                active: nameHover.hovered && name.truncated && !proxy.Drag.active
                sourceComponent: Component {
                    PlainToolTip {
                        objectName: "roleChipToolTip"
                        parent: name
                        visible: true
                        delay: 500
                        text: chip.roleName
                    }
                }
            }
            MouseArea {
                id: dragArea
                objectName: "roleDragArea"
                anchors.fill: parent
                cursorShape: Qt.OpenHandCursor
                drag.target: proxy
                drag.threshold: 0
                onPressed: mouse => {
                    const p = mapToItem(proxy.parent, mouse.x, mouse.y)
                    proxy.x = p.x - proxy.width / 2
                    proxy.y = p.y - proxy.height / 2
                }
                onReleased: if (proxy.Drag.active) proxy.Drag.drop()
            }
        }
        IconButton {
            objectName: "removeRoleButton"
            toolTipText: AppStrings.removeRole(chip.roleName)
            implicitWidth: 32
            implicitHeight: 32
            contentItem: MyIcon { name: "delete"; size: 22; color: MyTheme.colors.onTertiaryContainer }
            onClicked: chip.removeRequested()
        }
    }

    // The dragged card, on the overlay so it is drawn above the matrix.
    Rectangle {
        id: proxy
        objectName: "roleDragProxy"
        z: 1000
        Component.onCompleted: if (Overlay.overlay) parent = Overlay.overlay
        visible: Drag.active
        width: proxyLabel.implicitWidth + 24
        height: 36
        radius: 8
        color: MyTheme.colors.tertiaryContainer
        opacity: 0.9
        Drag.active: dragArea.drag.active
        Drag.keys: ["abstractRole"]
        Drag.hotSpot.x: width / 2
        Drag.hotSpot.y: height / 2
        Drag.mimeData: { "text/plain": chip.roleName }
        property string roleName: chip.roleName
        Label {
            id: proxyLabel
            anchors.centerIn: parent
            text: chip.roleName
            textFormat: Text.PlainText
            color: MyTheme.colors.onTertiaryContainer
        }
    }
}
