import QtQuick

// A list as tall as all its rows, inside a page that scrolls, that builds
// only the rows in the page's view: the list itself is one view tall,
// placed over the part in view and scrolled to match, while this item keeps
// the whole height. A list sized to its content would build every row at
// once, and thousands of them held the program for seconds.
Item {
    id: area

    // The page's view over this item: its top, from this item's top, and
    // its height.
    property real viewTop: 0
    property real viewHeight: 0

    property alias model: list.model
    property alias delegate: list.delegate
    property alias spacing: list.spacing
    property alias add: list.add
    property alias remove: list.remove
    property alias move: list.move
    property alias displaced: list.displaced
    readonly property alias count: list.count
    readonly property alias list: list
    // From the keyboard the list is one Tab stop: Up and Down move its
    // current row, which takes the focus and which the page around scrolls
    // into view.
    property bool keyboardRows: false
    property string accessibleName

    // The page that scrolls this item: the nearest flickable above it.
    function _page() {
        for (let at = area.parent; at; at = at.parent)
            if (at.contentItem !== undefined && at.flick !== undefined)
                return at
        return null
    }
    function _reveal() {
        const row = list.currentItem
        const page = _page()
        if (!row || !page)
            return
        const top = area.mapToItem(page.contentItem, 0, row.y - list.originY).y
        const bottom = top + row.height
        if (top < page.contentY)
            page.contentY = top
        else if (bottom > page.contentY + page.height)
            page.contentY = Math.min(top, bottom - page.height)
    }

    // At least a pixel, so that a first row is built and the rest estimated.
    implicitHeight: list.count > 0 ? Math.max(1, list.contentHeight) : 0

    ListView {
        id: list

        readonly property real shownTop: Math.max(0, Math.min(area.viewTop, area.height - height))

        width: area.width
        height: Math.max(1, Math.min(area.height, area.viewHeight))
        y: shownTop
        contentY: originY + shownTop
        interactive: false
        currentIndex: -1
        displayMarginBeginning: 400
        displayMarginEnd: 400

        activeFocusOnTab: area.keyboardRows
        // The page scrolls to the current row, not the list.
        highlightFollowsCurrentItem: false
        Accessible.role: Accessible.List
        Accessible.name: area.accessibleName
        onActiveFocusChanged: {
            if (activeFocus && (currentIndex < 0 || currentIndex >= count))
                currentIndex = 0
            else if (activeFocus)
                area._reveal()
        }
        onCurrentItemChanged: if (activeFocus) area._reveal()
        Keys.onUpPressed: if (currentIndex > 0) currentIndex = currentIndex - 1
        Keys.onDownPressed: if (currentIndex < count - 1) currentIndex = currentIndex + 1

        // The list sets its own position when its model or rows change; it
        // follows the page again.
        Timer { id: followLater; interval: 0; onTriggered: list.follow() }
        function follow() { list.contentY = Qt.binding(function() { return list.originY + list.shownTop }) }
        onContentYChanged: if (Math.abs(list.contentY - (list.originY + list.shownTop)) > 0.5) followLater.restart()
    }
}
