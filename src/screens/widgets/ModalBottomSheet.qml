import QtQuick
import QtQuick.Controls
import Korimba

// A modal sheet that rises from the bottom of the window over a scrim. It
// closes when dragged down, on a tap on the scrim, on Escape and by close().
// Its height is its content's, at most `maxHeightFraction` of the window's.
// Content goes in as children: `ModalBottomSheet { SomeView { } }`. It
// opens with the keyboard on its first control, and is told to a screen
// reader as a dialog named by `title`.
Drawer {
    id: sheet

    property real maxHeightFraction: 9 / 16
    property string title

    readonly property PopupName _naming: PopupName { popup: sheet; name: sheet.title }
    // The sheet itself is no stop of Tab: Shift+Tab would pass it over.
    readonly property Binding _noStop: Binding {
        target: sheet.contentItem ? sheet.contentItem.parent : null
        property: "activeFocusOnTab"
        value: false
    }
    onOpened: {
        const holder = contentItem.parent
        const first = holder.nextItemInFocusChain(true)
        for (let at = first; at; at = at.parent) {
            if (at === holder && first !== holder) {
                first.forceActiveFocus(Qt.TabFocusReason)
                break
            }
        }
    }

    edge: Qt.BottomEdge
    modal: true
    // It takes the keyboard while open: Tab must not reach the page under
    // its scrim. Closed, the popup gives the focus back to what had it.
    focus: true
    interactive: true
    // Opened by the page only, never by a swipe up from the window's edge.
    dragMargin: 0
    width: parent ? parent.width : 0
    height: Math.min(implicitContentHeight + topPadding + bottomPadding,
                     (parent ? parent.height : 0) * maxHeightFraction)
    topPadding: 22
    leftPadding: 0
    rightPadding: 0
    bottomPadding: 0

    background: Rectangle {
        color: MyTheme.colors.surfaceContainerLow
        radius: 28
        // Square lower corners: the sheet sits on the window's edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
        Rectangle {
            objectName: "bottomSheetDragHandle"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 9
            width: 32
            height: 4
            radius: 2
            color: MyTheme.colors.onSurfaceVariant
            opacity: 0.4
        }
    }

    Overlay.modal: Rectangle {
        objectName: "bottomSheetScrim"
        color: Qt.rgba(MyTheme.colors.scrim.r, MyTheme.colors.scrim.g, MyTheme.colors.scrim.b, 0.32)
    }
}
