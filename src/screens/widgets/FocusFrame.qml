import QtQuick
import Korimba

// The one frame round whatever the keyboard has reached, for every control of
// the window: the styles' own marks are faint shades, hardly seen in either
// theme. It sits in the focused item as a child, so it moves, scrolls and
// hides with it. A primary line between two surface lines stands out on any
// ground and on any fill inside, its own primary included.
Rectangle {
    id: frame
    objectName: "focusFrame"

    property var focusedItem
    // A list keeps the focus for its rows: the frame goes round the current one.
    readonly property Item target: !focusedItem ? null
                                   : (focusedItem.currentItem !== undefined && focusedItem.currentItem)
                                     ? focusedItem.currentItem : focusedItem
    // Reached by Tab, Backtab or a shortcut; a click marks nothing. Items
    // without a reason are marked when Tab can reach them.
    readonly property bool byKeyboard: {
        const item = focusedItem
        if (!item)
            return false
        if (item.visualFocus !== undefined)
            return item.visualFocus
        if (item.focusReason !== undefined)
            return item.focusReason === Qt.TabFocusReason || item.focusReason === Qt.BacktabFocusReason
                || item.focusReason === Qt.ShortcutFocusReason
        return item.activeFocusOnTab
    }
    // A control that draws its own ring keeps it alone. Looked up once per
    // target: a binding on its children would see this frame come and go.
    property bool ownRing: false
    onTargetChanged: {
        let found = false
        for (const holder of target ? [target, target.background] : []) {
            const children = holder ? holder.children : []
            for (let i = 0; i < children.length; ++i)
                found = found || children[i].objectName === "focusRing"
        }
        ownRing = found
    }
    readonly property bool shown: target !== null && byKeyboard && !ownRing && target.width > 0
    // A page with colours of its own (the login page is always light) names
    // them for the frame; any other takes the theme's.
    readonly property ColorScheme colors: {
        for (let at = target; at; at = at.parent) {
            if (at.focusFrameColors)
                return at.focusFrameColors
        }
        return MyTheme.colors
    }
    // Outside a small control; inside a wide row or a clipped item, where the
    // edge beyond it is cut or belongs to the next row.
    readonly property real gap: !target ? 0 : (target.clip || target.width >= 240 ? -1 : 3)
    // The target's place in the window: a side at the window's edge is
    // framed inside, where the window does not cut it off.
    readonly property rect place: {
        if (!shown || !parent)
            return Qt.rect(0, 0, 0, 0)
        void [target.x, target.y, target.width, target.height, Window.width, Window.height]
        return target.mapToItem(null, 0, 0, target.width, target.height)
    }
    // Never further in than a wide control's frame: a control that lies
    // beyond the window (a page still sliding in) keeps a frame of its size.
    function _gapTo(room) { return Math.max(-1, Math.min(gap, room)) }
    readonly property real leftGap: _gapTo(place.x)
    readonly property real topGap: _gapTo(place.y)
    readonly property real rightGap: _gapTo(Window.width - place.x - place.width)
    readonly property real bottomGap: _gapTo(Window.height - place.y - place.height)

    parent: shown ? target : null
    visible: shown
    x: -leftGap
    y: -topGap
    z: 1000
    width: target ? target.width + leftGap + rightGap : 0
    height: target ? target.height + topGap + bottomGap : 0
    radius: {
        const bg = target && target.background ? target.background : null
        const r = bg && typeof bg.radius === "number" ? bg.radius : 4
        const least = Math.min(leftGap, topGap, rightGap, bottomGap)
        return Math.max(0, Math.min(r + least, height / 2))
    }
    color: "transparent"
    border.width: 4
    border.color: colors.surface
    antialiasing: true
    Accessible.ignored: true

    Rectangle {
        objectName: "focusFrameLine"
        anchors.fill: parent
        anchors.margins: 1
        radius: Math.max(0, parent.radius - 1)
        color: "transparent"
        border.width: 2
        border.color: frame.colors.primary
        antialiasing: true
    }
}
