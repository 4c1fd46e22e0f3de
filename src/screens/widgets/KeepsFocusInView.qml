import QtQuick

// Scrolls a flickable so that the control the keyboard reaches inside it
// lies wholly in view: Tab to a row below the fold brings the row up.
// Put it anywhere in the flickable's window.
Item {
    id: keeper

    required property Flickable flickable
    // Room left beyond the control, so its focus frame shows too.
    property real margin: 8
    // Off where the owner calls reveal() itself.
    property bool followsFocus: true

    function reveal(item) {
        const view = keeper.flickable
        if (!item || !view || !view.contentItem || !_inside(item, view.contentItem))
            return
        const box = item.mapToItem(view.contentItem, 0, 0, item.width, item.height)
        const top = box.y - margin
        const bottom = box.y + box.height + margin
        const lowest = Math.max(0, view.contentHeight - view.height)
        if (top < view.contentY)
            view.contentY = Math.max(0, Math.min(top, lowest))
        else if (bottom > view.contentY + view.height)
            view.contentY = Math.max(0, Math.min(Math.min(top, bottom - view.height), lowest))
    }
    function _inside(item, ancestor) {
        for (let at = item.parent; at; at = at.parent) {
            if (at === ancestor)
                return true
        }
        return false
    }

    Connections {
        target: keeper.followsFocus ? keeper.Window.window : null
        function onActiveFocusItemChanged() { keeper.reveal(keeper.Window.activeFocusItem) }
    }
}
