import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// A lab report: its result and a grid of value bars, as many columns as
// whole 350s fit.
ContentHeaderAndBody {
    id: view
    objectName: "labReportNotificationView"

    Label {
        objectName: "labReportResult"
        Layout.fillWidth: true
        text: view.vm.labResult
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: MyTheme.titleMedium
        color: MyTheme.colors.onSurface
    }
    // A report may hold thousands of values: the grid is a window of the
    // page's view that moves down the grid's whole height as the page
    // scrolls, so only the tiles in view and a few rows about are built.
    Item {
        id: gridArea
        Layout.fillWidth: true
        Layout.preferredHeight: grid.fullHeight
        implicitHeight: grid.fullHeight

        GridView {
            id: grid
            objectName: "labRangeGrid"

            readonly property int columns: Math.max(1, Math.floor(gridArea.width / 350))
            readonly property real tileWidth: (gridArea.width - (columns - 1) * 10) / columns
            readonly property real tileHeight: tileWidth / 2.34
            readonly property real fullHeight: count > 0 ? Math.ceil(count / columns) * cellHeight - 10 : 0
            readonly property real shownTop: Math.max(0, Math.min(view.bodyViewTop - gridArea.y, gridArea.height - grid.height))

            // A cell holds its tile and the 10 gap right of and below it; the
            // one pixel more keeps the view from rounding to a column less.
            width: gridArea.width + 11
            height: Math.max(0, Math.min(gridArea.height, view.bodyViewHeight))
            y: shownTop
            contentY: originY + shownTop
            cellWidth: tileWidth + 10
            cellHeight: tileHeight + 10
            interactive: false
            currentIndex: -1
            displayMarginBeginning: 600
            displayMarginEnd: 600
            model: view.vm.labRanges

            // The view sets its own position when its model or size changes;
            // it follows the page again.
            Timer { id: followLater; interval: 0; onTriggered: grid.follow() }
            function follow() { grid.contentY = Qt.binding(function() { return grid.originY + grid.shownTop }) }
            onContentYChanged: if (Math.abs(grid.contentY - (grid.originY + grid.shownTop)) > 0.5) followLater.restart()

            delegate: LabRangeValueWidget {
                required property var modelData
                width: grid.tileWidth
                height: grid.tileHeight
                name: modelData.name
                rangeText: modelData.rangeText
                valueText: modelData.valueText
                position: modelData.position
                inRange: modelData.inRange
            }
        }
    }
}
