import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// The editable category-by-level table of one profile. The table's model
// applies a recomputed grid cell by cell, so the table keeps its scroll
// position while the grid changes. The search field lies over the top-left
// cell rather than in it: the table makes all its cells anew when the grid
// gains rows or columns, and the field would lose its focus and what is
// typed next.
Item {
    id: matrix
    objectName: "categoryEscalationMatrix"

    required property NotificationProfileDetailsVM vm

    // What a cell's loader holds, for the component it loaded.
    function cellOf(loader) { return loader && loader.cellData ? loader.cellData : ({}) }
    function rowOf(loader) { return loader ? loader.cellRow : -1 }
    // The name of the category a cell belongs to, from its row's first cell;
    // read again whenever the cell's content changes.
    function categoryTitleOf(loader, cell) {
        return cell && loader ? (matrix.vm.gridModel.cellAt(loader.cellRow, 0)["title"] || "") : ""
    }
    readonly property real nameColumnWidth: (matrix.Window.width > 0 && matrix.Window.width < 600) ? 180 : 228

    // From the keyboard the grid is one Tab stop, as a spreadsheet's: Tab
    // enters it at the control used last (at first the first category's),
    // the arrows move between its controls, Enter or Space uses one, and Tab
    // or Shift+Tab leave it. Cells are made only while in view, so the place
    // is kept here: the row, the column and which control of the cell.
    property int keyRow: 1
    property int keyColumn: 0
    property int keyStop: 0
    // The keyboard is in the grid: a control of it that goes (the table
    // makes its cells anew as rows or columns come, or hides while the
    // profile loads) hands the focus on to the control at its place.
    property bool _keyboardInGrid: false
    // A menu of a cell is open.
    property bool _gridMenuOpen: false
    property int _focusTries: 0

    // How many controls the keyboard reaches in a cell, in their order.
    function stopsAt(row, column) { return _stopsIn(matrix.vm.gridModel.cellAt(row, column)) }
    // Whether a category header's cell has the expand/collapse toggle.
    function hasToggle(c) { return c.state === CategoryHeaderStates.Expanded || c.state === CategoryHeaderStates.Collapsed }
    function _stopsIn(c) {
        switch (c.type) {
        case CategoryEscalationGridItemTypes.CategoryHeader:
            return (hasToggle(c) ? 1 : 0) + (c.depth === 0 || c.hasOwnSettings ? 1 : 0)
        case CategoryEscalationGridItemTypes.EscalationLevelHeader:
        case CategoryEscalationGridItemTypes.EscalationAdd:
        case CategoryEscalationGridItemTypes.SettingsData:
            return 1
        case CategoryEscalationGridItemTypes.EscalationDelayIndicator:
        case CategoryEscalationGridItemTypes.AssignedRoles:
            return c.rowPublicAnnouncement ? 0 : 1
        default:
            return 0
        }
    }
    function _columns() { return table.columns }
    // The control at a place, or the nearest one: in the same row, else in
    // the rows above. Null in a grid without any.
    function _nearestStop(row, column, stop) {
        const rows = matrix.vm.gridModel.gridRowCount
        const columns = _columns()
        if (rows === 0 || columns === 0)
            return null
        column = Math.max(0, Math.min(column, columns - 1))
        for (let r = Math.min(row, rows - 1); r >= 0; --r) {
            const here = stopsAt(r, column)
            if (here > 0)
                return [r, column, Math.max(0, Math.min(stop, here - 1))]
            for (let d = 1; d < columns; ++d) {
                if (column - d >= 0 && stopsAt(r, column - d) > 0)
                    return [r, column - d, stopsAt(r, column - d) - 1]
                if (column + d < columns && stopsAt(r, column + d) > 0)
                    return [r, column + d, 0]
            }
        }
        return null
    }
    // Untyped: each kind of cell content names its own controls.
    function _stopOf(content, stop) { return content && content.stopItem ? content.stopItem(stop) : null }
    function _stopItem(row, column, stop) {
        const cell = table.itemAtCell(Qt.point(column, row))
        return cell ? cell.stopItem(stop) : null
    }
    function focusStop(row, column, stop) {
        keyRow = row
        keyColumn = column
        keyStop = stop
        table.positionViewAtCell(Qt.point(column, row), TableView.Contain)
        _focusTries = 0
        _tryFocus()
    }
    function _tryFocus() {
        let item = _stopItem(keyRow, keyColumn, keyStop)
        if (!item && _focusTries === 0) {
            // The view moves on its next frame; its cells are wanted now.
            table.forceLayout()
            item = _stopItem(keyRow, keyColumn, keyStop)
        }
        if (item && item.visible && item.enabled) {
            item.forceActiveFocus(Qt.TabFocusReason)
        } else if (++_focusTries < 10) {
            focusLater.restart()
        }
    }
    function showSearch() { table.positionViewAtCell(Qt.point(0, 0), TableView.Contain) }
    // A control of a cell took the focus (from the keyboard or given back).
    function noteStop(loader, stop) {
        keyRow = loader.cellRow
        keyColumn = loader.cellColumn
        keyStop = stop
    }
    function enterGrid(backward) {
        const at = _nearestStop(keyRow, keyColumn, keyStop)
        if (at)
            focusStop(at[0], at[1], at[2])
        else
            _leaveGrid(!backward)
    }
    function _leaveGrid(forward) {
        const next = gridEntry.nextItemInFocusChain(forward)
        if (next)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    function _move(dRow, dColumn) {
        if (dColumn !== 0) {
            const stop = keyStop + dColumn
            if (stop >= 0 && stop < stopsAt(keyRow, keyColumn))
                return focusStop(keyRow, keyColumn, stop)
            for (let c = keyColumn + dColumn; c >= 0 && c < _columns(); c += dColumn) {
                const here = stopsAt(keyRow, c)
                if (here > 0)
                    return focusStop(keyRow, c, dColumn > 0 ? 0 : here - 1)
            }
            return
        }
        for (let r = keyRow + dRow; r >= 0 && r < matrix.vm.gridModel.gridRowCount; r += dRow) {
            const here = stopsAt(r, keyColumn)
            if (here > 0)
                return focusStop(r, keyColumn, Math.min(keyStop, here - 1))
        }
    }
    // The keys a control of a cell leaves to its cell.
    function gridKey(event) {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
            return
        if (event.key === Qt.Key_Left)
            _move(0, -1)
        else if (event.key === Qt.Key_Right)
            _move(0, 1)
        else if (event.key === Qt.Key_Up)
            _move(-1, 0)
        else if (event.key === Qt.Key_Down)
            _move(1, 0)
        else if (event.key === Qt.Key_Backtab || (event.key === Qt.Key_Tab && (event.modifiers & Qt.ShiftModifier)))
            _leaveGrid(false)
        else if (event.key === Qt.Key_Tab)
            _leaveGrid(true)
        else
            return
        event.accepted = true
    }
    function _inside(item, ancestor) {
        for (let at = item; at; at = at.parent) {
            if (at === ancestor)
                return true
        }
        return false
    }
    // Where the focus goes when the control that had it goes: to what held
    // that control, the matrix's ancestors or a cell's own parts.
    function _dropped(item) {
        return !item || _inside(matrix, item) || (_inside(item, table) && !_inside(item, searchBox))
    }
    // Untyped: only the grid's controls have matrixKeyStop.
    readonly property var _focused: Window.activeFocusItem
    on_FocusedChanged: {
        // A cell's menu keeps the keyboard in the grid: the grid may make its
        // cells anew, the menu's with them, before the menu gives the focus back.
        if (_focused && (_focused.menu && _focused.menu.matrixMenu === true
                         || _gridMenuOpen && _inside(_focused, Overlay.overlay)))
            return
        if (_focused && _focused.matrixKeyStop === true)
            _keyboardInGrid = true
        else if (_keyboardInGrid && _focused !== gridEntry && !_dropped(_focused))
            _keyboardInGrid = false
        else if (_keyboardInGrid && _focused !== gridEntry)
            refocusLater.restart()
    }
    function _refocus() {
        if (!_keyboardInGrid || !table.visible || !_dropped(Window.activeFocusItem))
            return
        const at = _nearestStop(keyRow, keyColumn, keyStop)
        if (at)
            focusStop(at[0], at[1], at[2])
    }
    Timer {
        id: refocusLater
        interval: 0
        onTriggered: matrix._refocus()
    }
    // The table places its cells from guessed sizes when it jumps (a resize,
    // a cell brought into view) and corrects its edges only as they come into
    // view: after a resize its left end could stay blank and its right end out
    // of reach. Laid out anew from its first cell, it is exact again; the view
    // keeps its place, within the new bounds.
    function _layoutAnew() {
        const x = table.contentX - table.originX
        const y = table.contentY - table.originY
        table.model = null
        table.model = Qt.binding(() => matrix.vm.gridModel)
        table.forceLayout()
        table.contentX = Math.max(0, Math.min(x, table.contentWidth - table.width))
        table.contentY = Math.max(0, Math.min(y, table.contentHeight - table.height))
    }
    Timer {
        id: relayoutLater
        interval: 0
        onTriggered: matrix._layoutAnew()
    }
    Timer {
        id: focusLater
        interval: 16
        onTriggered: matrix._tryFocus()
    }

    NoDataHandlerWidget {
        anchors.fill: parent
        visible: !matrix.vm.gridState.hasData
        dataState: matrix.vm.gridState
        retryAction: function () { matrix.vm.reload() }
    }
    Label {
        objectName: "matrixNoData"
        anchors.centerIn: parent
        visible: matrix.vm.gridState.hasData && matrix.vm.gridIsEmpty
        text: AppStrings.matrixNoDataAvailable
        textFormat: Text.PlainText
        color: MyTheme.colors.onSurfaceVariant
    }

    TableView {
        id: table
        objectName: "matrixTable"
        anchors.fill: parent
        visible: matrix.vm.gridState.hasData && !matrix.vm.gridIsEmpty
        clip: true
        model: matrix.vm.gridModel
        // The content stops at its edges; a pull past the top is measured
        // (verticalOvershoot) and, let go far enough, loads the profile again.
        flickableDirection: Flickable.HorizontalAndVerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        boundsMovement: Flickable.StopAtBounds
        onDragEnded: if (verticalOvershoot < -60) matrix.vm.reload()
        columnSpacing: 0
        rowSpacing: 0
        reuseItems: false
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
        columnWidthProvider: function (column) {
            if (column === 0)
                return matrix.nameColumnWidth
            const type = matrix.vm.gridModel.headerType(column)
            return type === CategoryEscalationGridItemTypes.EscalationAdd ? 60
                 : type === CategoryEscalationGridItemTypes.SettingsHeader ? 320 : 240
        }
        rowHeightProvider: function (row) { return row === 0 ? 68 : 120 }
        onVisibleChanged: if (visible && matrix._keyboardInGrid) refocusLater.restart()
        onWidthChanged: relayoutLater.restart()
        onHeightChanged: relayoutLater.restart()
        // Spare rows after the grid's own stay blank below its end: hiding them
        // would make the table rebuild its delegates whenever the grid shrank.
        contentHeight: matrix.vm.gridModel.gridRowCount > 0 ? 68 + 120 * (matrix.vm.gridModel.gridRowCount - 1) : 0
        contentWidth: {
            let width = 0
            for (let column = 0; column < columns; ++column)
                width += columnWidthProvider(column)
            return width
        }

        delegate: Item {
            id: cellItem
            required property int row
            required property int column
            required property int cellType
            required property var cell
            objectName: "cell_" + row + "_" + column
            implicitWidth: 60
            implicitHeight: 68

            // Delays, roles and the last column of an announcement row stay empty.
            // A delegate of a row just removed may briefly hold no cell.
            readonly property bool drawn: !cell || !cell.rowPublicAnnouncement
                                          || cellType === CategoryEscalationGridItemTypes.CategoryHeader
                                          || cellType === CategoryEscalationGridItemTypes.SettingsData
            // A blank (spare) cell keeps the content it last showed, hidden, so a
            // search that narrows and widens again makes no content anew.
            property int contentType: CategoryEscalationGridItemTypes.Empty
            function keepType() {
                if (cellType !== CategoryEscalationGridItemTypes.Empty)
                    contentType = cellType
            }
            onCellTypeChanged: keepType()
            Component.onCompleted: keepType()

            Keys.onPressed: event => matrix.gridKey(event)
            function stopItem(stop) {
                return contentLoader.visible ? matrix._stopOf(contentLoader.item, stop) : null
            }

            Rectangle {
                anchors.fill: parent
                visible: cellItem.cellType !== CategoryEscalationGridItemTypes.Empty
                color: cellItem.row === 0 ? MyTheme.colors.surfaceContainer : MyTheme.colors.surface
                border.width: 0.5
                border.color: MyTheme.colors.outlineVariant
            }
            Loader {
                id: contentLoader
                anchors.fill: parent
                visible: cellItem.drawn && cellItem.cellType !== CategoryEscalationGridItemTypes.Empty
                sourceComponent: {
                    switch (cellItem.contentType) {
                    case CategoryEscalationGridItemTypes.CategoryHeader: return categoryCell
                    case CategoryEscalationGridItemTypes.EscalationLevelHeader: return levelHeaderCell
                    case CategoryEscalationGridItemTypes.EscalationAdd: return addCell
                    case CategoryEscalationGridItemTypes.EscalationDelayIndicator: return delayCell
                    case CategoryEscalationGridItemTypes.SettingsHeader: return settingsHeaderCell
                    case CategoryEscalationGridItemTypes.SettingsData: return settingsCell
                    case CategoryEscalationGridItemTypes.AssignedRoles: return rolesCell
                    default: return null
                    }
                }
                property var cellData: cellItem.cell
                property int cellRow: cellItem.row
                property int cellColumn: cellItem.column
            }
            Rectangle {
                objectName: "disabledRowLayer"
                anchors.fill: parent
                visible: !!cellItem.cell && !!cellItem.cell.rowDisabled
                color: MyTheme.colors.surface
                opacity: 0.74
            }
        }
    }

    // A search that matches nothing leaves only the header row.
    Label {
        objectName: "matrixNoSearchMatch"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 68 + 40
        width: Math.min(implicitWidth, parent.width - 32)
        visible: table.visible && matrix.vm.gridModel.gridRowCount <= 1 && matrix.vm.searchText !== ""
        text: AppStrings.categorySearchNoMatch
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: MyTheme.bodyLarge
        color: MyTheme.colors.onSurfaceVariant
    }

    MyIcon {
        objectName: "pullToRefreshIndicator"
        anchors.horizontalCenter: table.horizontalCenter
        y: 8 + Math.min(40, -table.verticalOvershoot / 2)
        z: 20
        visible: table.visible && table.dragging && table.verticalOvershoot < -8
        opacity: Math.min(1, -table.verticalOvershoot / 60)
        name: "refresh"
        size: 28
        color: MyTheme.colors.primary
    }

    // CategorySearchItemWidget, over the search cell and scrolled with it.
    Item {
        id: searchBox
        parent: table.contentItem
        // Where the table lays out its first cell, which is not always 0.
        x: table.originX
        y: table.originY
        z: 10
        width: matrix.nameColumnWidth
        height: 68
        visible: table.visible
        TextField {
            id: search
            objectName: "searchTextFieldKey"
            anchors.fill: parent
            anchors.margins: 8
            // The hint is drawn below so it can take two lines in the narrow
            // column; the field still names it to assistive technology.
            Accessible.name: AppStrings.categorySearchHint
            leftPadding: 36
            rightPadding: clearButton.visible ? 36 : 8
            Component.onCompleted: text = matrix.vm.searchText
            onTextChanged: matrix.vm.setSearchText(text.trim())
            // The table scrolls the header row away with the rows: the field
            // that takes the focus, or is typed into, is brought back to view.
            onActiveFocusChanged: if (activeFocus) matrix.showSearch()
            onTextEdited: matrix.showSearch()
            // The style's underline under the pointer is the focused one; only
            // the focus draws it here, so the field and the grid never both
            // look focused.
            background: Rectangle {
                y: search.height - height - search.bottomPadding + 8
                implicitWidth: 120
                height: search.activeFocus ? 2 : 1
                color: search.activeFocus ? search.Material.accentColor
                                          : search.hovered ? search.Material.primaryTextColor : search.Material.hintTextColor
            }
            Label {
                objectName: "searchHint"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: search.leftPadding
                anchors.rightMargin: search.rightPadding
                anchors.verticalCenter: parent.verticalCenter
                visible: search.text === "" && search.preeditText === ""
                text: AppStrings.categorySearchHint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: search.font
                lineHeight: 0.9
                color: search.placeholderTextColor
            }
            MyIcon {
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 20
                color: MyTheme.colors.onSurfaceVariant
            }
            IconButton {
                id: clearButton
                objectName: "searchClearButton"
                toolTipText: AppStrings.clearSearch
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: search.text !== ""
                implicitWidth: 32
                implicitHeight: 32
                ToolTip.visible: hovered
                ToolTip.delay: 400
                ToolTip.text: AppStrings.clearCategorySearch
                Accessible.name: AppStrings.clearCategorySearch
                contentItem: MyIcon { name: "clear"; size: 18 }
                onClicked: search.clear()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { shown: clearButton.visualFocus; inset: 0 }
            }
        }
        // The grid's Tab stop, after the search field: it hands the focus on
        // to the grid's control at once.
        Control {
            id: gridEntry
            objectName: "matrixGridEntry"
            width: 0
            height: 0
            focusPolicy: Qt.TabFocus
            Accessible.ignored: true
            onActiveFocusChanged: if (activeFocus) matrix.enterGrid(focusReason === Qt.BacktabFocusReason)
        }
    }

    // CategoryHeaderItemWidget
    Component {
        id: categoryCell
        Item {
            id: header
            readonly property var c: matrix.cellOf(parent)
            readonly property int depth: c.depth || 0
            readonly property real leftInset: 5 * depth + 5
            readonly property real rightInset: leftInset <= 15 ? 20 - leftInset : 5
            // 0 none, 1 expand all, 2 collapse all, 3 reset to the parent.
            readonly property int action: depth === 0 ? (matrix.vm.isExpandedMode ? 2 : 1) : (c.hasOwnSettings ? 3 : 0)
            readonly property bool busy: !!c.categoryId && matrix.vm.busyActions.indexOf("reset:" + c.categoryId) >= 0
            readonly property bool hasToggle: matrix.hasToggle(c)
            objectName: "categoryHeader_" + (c.categoryId || "")
            function stopItem(stop) { return hasToggle && stop === 0 ? toggle : actionButton }

            MouseArea {
                id: toggle
                objectName: "categoryToggle_" + (header.c.categoryId || "")
                anchors.fill: parent
                enabled: header.hasToggle
                readonly property bool matrixKeyStop: true
                onActiveFocusChanged: if (activeFocus) matrix.noteStop(header.parent, 0)
                onClicked: matrix.vm.toggleCategory(matrix.rowOf(header.parent))
                Keys.onReturnPressed: matrix.vm.toggleCategory(matrix.rowOf(header.parent))
                Keys.onEnterPressed: matrix.vm.toggleCategory(matrix.rowOf(header.parent))
                Keys.onSpacePressed: matrix.vm.toggleCategory(matrix.rowOf(header.parent))
                Accessible.role: Accessible.Button
                Accessible.name: header.c.state === CategoryHeaderStates.Expanded
                                 ? AppStrings.collapseCategory(header.c.title || "")
                                 : AppStrings.expandCategory(header.c.title || "")
                Accessible.onPressAction: matrix.vm.toggleCategory(matrix.rowOf(header.parent))
                FocusRing { shown: toggle.activeFocus; inset: 3; radius: 6 }
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: header.leftInset
                anchors.rightMargin: header.rightInset
                spacing: 4
                MyIcon {
                    visible: header.c.state !== CategoryHeaderStates.NoChildren
                    name: header.c.state === CategoryHeaderStates.Expanded ? "remove" : "add"
                    size: 20
                }
                Label {
                    objectName: "categoryTitle"
                    Layout.fillWidth: true
                    text: header.c.title || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                    font: MyTheme.titleSmall
                    color: MyTheme.colors.onSurface
                }
                ToolButton {
                    id: actionButton
                    objectName: ["", "expandAllButton", "collapseAllButton", "resetToParentButton"][header.action]
                    visible: header.action !== 0
                    // Not disabled while busy, which would drop the keyboard's
                    // focus: a press then does nothing.
                    readonly property bool busy: header.busy
                    readonly property bool matrixKeyStop: true
                    focusPolicy: Qt.NoFocus
                    onActiveFocusChanged: if (activeFocus) matrix.noteStop(header.parent, header.hasToggle ? 1 : 0)
                    implicitWidth: 36
                    implicitHeight: 36
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    ToolTip.text: [ "", AppStrings.expandAllCategories, AppStrings.collapseToModifiedCategories,
                                    AppStrings.resetToMatchParent ][header.action]
                    Accessible.name: ToolTip.text
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    FocusRing { shown: actionButton.visualFocus; inset: 0 }
                    contentItem: Item {
                        MyIcon {
                            anchors.centerIn: parent
                            visible: !header.busy
                            name: ["", "unfold_more", "unfold_less", "refresh"][header.action]
                            size: 20
                        }
                        SizedLoadingIndicator {
                            anchors.centerIn: parent
                            visible: header.busy
                            size: 18
                            strokeWidth: 3
                        }
                    }
                    onClicked: {
                        if (header.busy)
                            return
                        if (header.action === 1) {
                            matrix.vm.expandAll()
                        } else if (header.action === 2) {
                            matrix.vm.collapseAll()
                        } else {
                            matrix.vm.resetCategory(header.c.categoryId)
                        }
                    }
                }
            }
        }
    }

    // NotificationSettingsHeaderItemWidget
    Component {
        id: settingsHeaderCell
        RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            MyIcon { name: "notifications" }
            Label {
                text: AppStrings.notificationSettingsHeader
                textFormat: Text.PlainText
                font: MyTheme.titleSmall
                color: MyTheme.colors.onSurface
            }
            Item { Layout.fillWidth: true }
        }
    }

    // NotificationSettingsDataItemWidget
    Component {
        id: settingsCell
        Item {
            id: settings
            readonly property var c: matrix.cellOf(parent)
            readonly property var lines: c.lines || []
            property int slots: 0
            onLinesChanged: slots = Math.max(slots, lines.length)
            Component.onCompleted: slots = lines.length
            objectName: "settingsCell_" + (c.categoryId || "")
            function stopItem(stop) { return settings }
            function open() { matrix.vm.openCategorySettings(matrix.Window.width, settings.c.categoryId) }
            readonly property bool matrixKeyStop: true
            onActiveFocusChanged: if (activeFocus) matrix.noteStop(settings.parent, 0)
            Keys.onReturnPressed: open()
            Keys.onEnterPressed: open()
            Keys.onSpacePressed: open()
            Accessible.role: Accessible.Button
            Accessible.name: AppStrings.categorySettingsCellName(matrix.categoryTitleOf(settings.parent, c))
            Accessible.description: (matrix.vm.soundsRevision, lines.map(
                line => line.isRingtone ? (matrix.vm.soundName(line.text) || "") : line.text).join(", "))
            Accessible.onPressAction: open()
            Flickable {
                anchors.fill: parent
                anchors.margins: 6
                contentWidth: width
                contentHeight: Math.max(height, flow.implicitHeight)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Flow {
                    id: flow
                    width: parent.width
                    spacing: 8
                    y: Math.max(0, (parent.height - implicitHeight) / 2)
                    // Chips are slots that only ever grow in number: a Repeater
                    // given a new list or count makes all its chips anew, and a
                    // search hands every cell new content.
                    Repeater {
                        model: settings.slots
                        // Plain items: a search redraws dozens of these at once.
                        delegate: Rectangle {
                            id: line
                            required property int index
                            readonly property var modelData: settings.lines[index] || ({})
                            visible: index < settings.lines.length
                            readonly property bool isRingtone: !!modelData.isRingtone
                            readonly property var soundName: isRingtone
                                ? (matrix.vm.soundsRevision, matrix.vm.soundName(modelData.text)) : null
                            implicitWidth: chipRow.implicitWidth + 16
                            implicitHeight: 28
                            radius: 8
                            color: MyTheme.colors.secondaryContainer
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 4
                                MyIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: line.isRingtone
                                    name: line.isRingtone ? "music_note" : ""
                                    size: 16
                                    color: MyTheme.colors.onSecondaryContainer
                                }
                                Loader {
                                    anchors.verticalCenter: parent.verticalCenter
                                    active: line.isRingtone && line.soundName === undefined
                                    visible: active
                                    sourceComponent: Component { SizedLoadingIndicator { size: 14; strokeWidth: 2 } }
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: line.isRingtone ? (line.soundName || "") : (line.modelData.text || "")
                                    textFormat: Text.PlainText
                                    font: MyTheme.labelMedium
                                    color: MyTheme.colors.onSecondaryContainer
                                }
                            }
                        }
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: settings.open()
            }
            FocusRing { shown: settings.activeFocus; inset: 3; radius: 6 }
        }
    }

    // EscalationLevelHeaderItemWidget
    Component {
        id: levelHeaderCell
        Item {
            id: levelHeader
            readonly property int level: matrix.cellOf(parent).level || 0
            readonly property string levelText: AppStrings.escalationLevelText(level + 1)
            readonly property bool busy: matrix.vm.busyActions.indexOf("remove:" + level) >= 0
            objectName: "levelHeader_" + level
            function stopItem(stop) { return levelButton }
            Button {
                id: levelButton
                objectName: "levelHeaderButton_" + levelHeader.level
                anchors.centerIn: parent
                Accessible.name: levelHeader.levelText
                // Not disabled while busy, which would drop the keyboard's
                // focus: a press then does nothing.
                readonly property bool busy: levelHeader.busy
                readonly property bool matrixKeyStop: true
                focusPolicy: Qt.NoFocus
                onActiveFocusChanged: if (activeFocus) matrix.noteStop(levelHeader.parent, 0)
                property bool _fromKeyboard: false
                onClicked: {
                    if (levelHeader.busy)
                        return
                    _fromKeyboard = visualFocus
                    menu.open()
                }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { parent: levelButton.background; shown: levelButton.visualFocus; radius: 14 }
                background: Rectangle {
                    implicitHeight: 40
                    radius: 12
                    color: MyTheme.colors.surfaceContainerHigh
                    border.width: 1
                    border.color: MyTheme.colors.outlineVariant
                }
                contentItem: RowLayout {
                    spacing: 6
                    Label {
                        text: levelHeader.levelText
                        textFormat: Text.PlainText
                        font: MyTheme.titleSmall
                        color: MyTheme.colors.onSurface
                    }
                    SizedLoadingIndicator { visible: levelHeader.busy; size: 16; strokeWidth: 3 }
                }
                AppMenu {
                    id: menu
                    readonly property bool matrixMenu: true
                    onAboutToShow: matrix._gridMenuOpen = true
                    onAboutToHide: matrix._gridMenuOpen = false
                    readonly property ClosesWithItsPage _guard: ClosesWithItsPage { popup: menu; ownerPage: matrix }
                    // Opened from the keyboard, it gives the focus back to the
                    // grid's place (this header, or the one before a removed level).
                    onClosed: {
                        if (levelButton._fromKeyboard)
                            matrix.focusStop(matrix.keyRow, matrix.keyColumn, 0)
                        levelButton._fromKeyboard = false
                    }
                    PlainMenuItem {
                        objectName: "removeLevelItem"
                        text: AppStrings.removeEscalationLevel(levelHeader.levelText)
                        onTriggered: {
                            // The level before takes the keyboard; the first level's
                            // place goes to the level after it.
                            if (levelButton._fromKeyboard && levelHeader.level > 0)
                                matrix.keyColumn = levelHeader.parent.cellColumn - 2
                            matrix.vm.removeLevel(levelHeader.level)
                        }
                    }
                }
            }
        }
    }

    // EscalationAddItemWidget
    Component {
        id: addCell
        Item {
            id: add
            readonly property int level: matrix.cellOf(parent).level || 0
            readonly property bool busy: matrix.vm.busyActions.indexOf("add:" + level) >= 0
            function stopItem(stop) { return addButton }
            RoundButton {
                id: addButton
                objectName: "AddEscalationLevel" + add.level
                // Its shadow layer would hide the fill on the software scene graph.
                background.layer.enabled: MyTheme.shadows && enabled && Material.buttonColor.a > 0
                anchors.centerIn: parent
                width: 30
                height: 30
                padding: 0
                // Not disabled while busy, which would drop the keyboard's
                // focus: a press then does nothing.
                readonly property bool busy: add.busy
                readonly property bool matrixKeyStop: true
                focusPolicy: Qt.NoFocus
                onActiveFocusChanged: if (activeFocus) matrix.noteStop(add.parent, 0)
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: AppStrings.insertNewEscalationLevel
                Accessible.name: ToolTip.text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { parent: addButton.background; shown: addButton.visualFocus }
                contentItem: Item {
                    MyIcon { anchors.centerIn: parent; visible: !add.busy; name: "add"; size: 18 }
                    SizedLoadingIndicator { anchors.centerIn: parent; visible: add.busy; size: 16; strokeWidth: 3 }
                }
                onClicked: if (!add.busy) matrix.vm.insertLevel(add.level)
            }
        }
    }

    // EscalationDelayIndicatorItemWidget
    Component {
        id: delayCell
        Item {
            id: delay
            readonly property var c: matrix.cellOf(parent)
            objectName: "delayCell_" + (c.categoryId || "") + "_" + (c.level || 0)
            function stopItem(stop) { return delay }
            function open() { matrix.vm.openDelay(delay.c.categoryId, delay.c.level, delay.c.delay) }
            readonly property bool matrixKeyStop: true
            onActiveFocusChanged: if (activeFocus) matrix.noteStop(delay.parent, 0)
            Keys.onReturnPressed: open()
            Keys.onEnterPressed: open()
            Keys.onSpacePressed: open()
            Accessible.role: Accessible.Button
            Accessible.name: AppStrings.delayCellName(AppStrings.escalationLevelText((c.level || 0) + 1),
                                                      matrix.categoryTitleOf(delay.parent, c), c.text || "")
            Accessible.onPressAction: open()
            Rectangle {
                anchors.fill: parent
                anchors.margins: 6
                radius: 6
                color: MyTheme.colors.surfaceContainerLow
                border.width: 1
                border.color: MyTheme.colors.outlineVariant
                Label {
                    objectName: "delayText"
                    anchors.centerIn: parent
                    rotation: -90
                    text: delay.c.text || ""
                    textFormat: Text.PlainText
                    font: MyTheme.labelMedium
                    color: MyTheme.colors.onSurface
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: delay.open()
            }
            FocusRing { shown: delay.activeFocus; inset: 3; radius: 8 }
        }
    }

    // AssignedRolesItemWidget
    Component {
        id: rolesCell
        Item {
            id: rolesItem
            readonly property var c: matrix.cellOf(parent)
            property var hovering: []
            readonly property var shown: {
                const out = (c.roles || []).slice()
                for (const r of hovering)
                    if (out.indexOf(r) < 0)
                        out.push(r)
                // Code-unit order, capitals first.
                out.sort((a, b) => a < b ? -1 : a > b ? 1 : 0)
                return out
            }
            property int slots: 0
            onShownChanged: slots = Math.max(slots, shown.length)
            Component.onCompleted: slots = shown.length
            objectName: "rolesCell_" + (c.categoryId || "") + "_" + (c.level || 0)

            // From the keyboard, in place of a drag: a menu of the profile's
            // roles, those of the cell checked; choosing one assigns it or
            // takes it away.
            function stopItem(stop) { return rolesItem }
            function openMenu() {
                const assigned = c.roles || []
                const all = matrix.vm.profileRoles()
                for (const r of assigned)
                    if (all.indexOf(r) < 0)
                        all.push(r)
                all.sort((a, b) => a < b ? -1 : a > b ? 1 : 0)
                if (all.length === 0)
                    return
                roleChoices.model = all.map(r => ({ role: r, assigned: assigned.indexOf(r) >= 0 }))
                // Wide enough for the longest name, that two long names that
                // differ only at their ends are told apart.
                let widest = roleMenu.implicitWidth
                for (let i = 0; i < roleChoices.count; ++i)
                    widest = Math.max(widest, roleChoices.itemAt(i).implicitWidth + roleMenu.leftPadding + roleMenu.rightPadding)
                roleMenu.width = Math.min(widest, matrix.Window.width - 16)
                // Down starts at the first name, whichever was chosen last.
                roleMenu.currentIndex = -1
                roleMenu.popup(rolesItem, 6, rolesItem.height / 2)
            }
            readonly property bool matrixKeyStop: true
            onActiveFocusChanged: if (activeFocus) matrix.noteStop(rolesItem.parent, 0)
            Keys.onReturnPressed: openMenu()
            Keys.onEnterPressed: openMenu()
            Keys.onSpacePressed: openMenu()
            Accessible.role: Accessible.Button
            Accessible.name: AppStrings.rolesCellName(AppStrings.escalationLevelText((c.level || 0) + 1),
                                                      matrix.categoryTitleOf(rolesItem.parent, c))
            Accessible.description: (c.roles || []).join(", ")
            Accessible.onPressAction: openMenu()
            FocusRing { shown: rolesItem.activeFocus; inset: 3; radius: 6 }

            AppMenu {
                id: roleMenu
                objectName: "roleMenu"
                readonly property bool matrixMenu: true
                onAboutToShow: matrix._gridMenuOpen = true
                onAboutToHide: matrix._gridMenuOpen = false
                readonly property ClosesWithItsPage _guard: ClosesWithItsPage { popup: roleMenu; ownerPage: matrix }
                onClosed: {
                    roleChoices.model = []
                    if (rolesItem.visible)
                        rolesItem.forceActiveFocus(Qt.TabFocusReason)
                }
                Repeater {
                    id: roleChoices
                    model: []
                    delegate: PlainMenuItem {
                        required property var modelData
                        objectName: "roleChoice_" + modelData.role
                        text: modelData.role
                        Accessible.name: modelData.role
                        checkable: true
                        checked: modelData.assigned
                        onTriggered: {
                            if (modelData.assigned)
                                matrix.vm.removeRoleFromCell(rolesItem.c.categoryId, rolesItem.c.level, modelData.role)
                            else
                                matrix.vm.dropRole(rolesItem.c.categoryId, rolesItem.c.level, modelData.role)
                        }
                    }
                }
            }

            DropArea {
                objectName: "roleDropArea"
                anchors.fill: parent
                keys: ["abstractRole"]
                onEntered: drag => {
                    const name = drag.source ? drag.source.roleName : ""
                    if (name && rolesItem.hovering.indexOf(name) < 0)
                        rolesItem.hovering = rolesItem.hovering.concat([name])
                }
                onExited: rolesItem.hovering = []
                onDropped: drop => {
                    const name = drop.source ? drop.source.roleName : ""
                    rolesItem.hovering = []
                    if (name && (rolesItem.c.roles || []).indexOf(name) < 0)
                        matrix.vm.dropRole(rolesItem.c.categoryId, rolesItem.c.level, name)
                }
            }
            Flickable {
                anchors.fill: parent
                anchors.margins: 6
                contentWidth: width
                contentHeight: Math.max(height, roleFlow.implicitHeight)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Flow {
                    id: roleFlow
                    width: parent.width
                    spacing: 8
                    y: Math.max(0, (parent.height - implicitHeight) / 2)
                    // Slots that only grow, as the settings' chips.
                    Repeater {
                        model: rolesItem.slots
                        // Plain items rather than controls: a search redraws dozens of these at once.
                        delegate: Rectangle {
                            id: roleChip
                            required property int index
                            readonly property string modelData: rolesItem.shown[index] || ""
                            visible: index < rolesItem.shown.length
                            objectName: "assignedRole_" + modelData
                            Accessible.role: Accessible.StaticText
                            Accessible.name: modelData
                            // A long name is cut short so the close icon stays in the cell.
                            width: Math.min(implicitWidth, roleFlow.width)
                            implicitWidth: roleText.implicitWidth + 38
                            implicitHeight: 30
                            radius: 8
                            color: MyTheme.colors.tertiaryContainer
                            Text {
                                id: roleText
                                objectName: "assignedRoleName"
                                x: 6
                                width: Math.min(implicitWidth, roleChip.width - 38)
                                anchors.verticalCenter: parent.verticalCenter
                                text: roleChip.modelData
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: MyTheme.labelMedium
                                color: MyTheme.colors.onTertiaryContainer
                                // A name cut short is told whole under the pointer.
                                HoverHandler { id: nameHover }
                                Loader {
                                    active: nameHover.hovered && roleText.truncated
                                    sourceComponent: Component {
                                        PlainToolTip {
                                            objectName: "assignedRoleToolTip"
                                            parent: roleText
                                            visible: true
                                            delay: 500
                                            text: roleChip.modelData
                                        }
                                    }
                                }
                            }
                            MouseArea {
                                id: unassign
                                objectName: "unassignRoleButton"
                                x: roleText.x + roleText.width + 2
                                anchors.verticalCenter: parent.verticalCenter
                                width: 24
                                height: 24
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                ToolTip.visible: containsMouse
                                ToolTip.delay: 400
                                ToolTip.text: AppStrings.removeRoleTooltip
                                onClicked: matrix.vm.removeRoleFromCell(rolesItem.c.categoryId, rolesItem.c.level, roleChip.modelData)
                                Rectangle {
                                    anchors.fill: parent
                                    radius: width / 2
                                    color: MyTheme.colors.onTertiaryContainer
                                    opacity: unassign.pressed ? 0.2 : unassign.containsMouse ? 0.12 : 0
                                }
                                MyIcon {
                                    anchors.centerIn: parent
                                    name: "close"
                                    size: 16
                                    color: MyTheme.colors.onTertiaryContainer
                                }
                            }
                        }
                    }
                    Loader {
                        active: matrix.vm.isAssigningRole
                        visible: active
                        sourceComponent: Component { SizedLoadingIndicator { size: 18; strokeWidth: 3 } }
                    }
                }
            }
        }
    }
}
