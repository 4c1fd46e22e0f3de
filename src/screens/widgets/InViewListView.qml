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

        // The list sets its own position when its model or rows change; it
        // follows the page again.
        Timer { id: followLater; interval: 0; onTriggered: list.follow() }
        function follow() { list.contentY = Qt.binding(function() { return list.originY + list.shownTop }) }
        onContentYChanged: if (Math.abs(list.contentY - (list.originY + list.shownTop)) > 0.5) followLater.restart()
    }
}
