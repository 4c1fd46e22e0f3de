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

    // Cell types, as CategoryEscalationGridItemType numbers them.
    readonly property int typeSearch: 0
    readonly property int typeCategoryHeader: 1
    readonly property int typeLevelHeader: 2
    readonly property int typeAdd: 3
    readonly property int typeDelay: 4
    readonly property int typeSettingsHeader: 5
    readonly property int typeSettingsData: 6
    readonly property int typeRoles: 7
    readonly property int typeEmpty: 8

    // What a cell's loader holds, for the component it loaded.
    function cellOf(loader) { return loader && loader.cellData ? loader.cellData : ({}) }
    function rowOf(loader) { return loader ? loader.cellRow : -1 }
    readonly property real nameColumnWidth: (matrix.Window.width > 0 && matrix.Window.width < 600) ? 180 : 228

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
            return type === matrix.typeAdd ? 60 : type === matrix.typeSettingsHeader ? 320 : 240
        }
        rowHeightProvider: function (row) { return row === 0 ? 68 : 120 }
        // Spare rows after the grid's own stay blank below its end: hiding them
        // would make the table rebuild its delegates whenever the grid shrank.
        contentHeight: matrix.vm.gridModel.gridRowCount > 0 ? 68 + 120 * (matrix.vm.gridModel.gridRowCount - 1) : 0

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
            readonly property bool drawn: !cell || !cell.rowPublicAnnouncement || cellType === matrix.typeCategoryHeader
                                          || cellType === matrix.typeSettingsData
            // A blank (spare) cell keeps the content it last showed, hidden, so a
            // search that narrows and widens again makes no content anew.
            property int contentType: matrix.typeEmpty
            function keepType() {
                if (cellType !== matrix.typeEmpty)
                    contentType = cellType
            }
            onCellTypeChanged: keepType()
            Component.onCompleted: keepType()

            Rectangle {
                anchors.fill: parent
                visible: cellItem.cellType !== matrix.typeEmpty
                color: cellItem.row === 0 ? MyTheme.colors.surfaceContainer : MyTheme.colors.surface
                border.width: 0.5
                border.color: MyTheme.colors.outlineVariant
            }
            Loader {
                anchors.fill: parent
                visible: cellItem.drawn && cellItem.cellType !== matrix.typeEmpty
                sourceComponent: {
                    switch (cellItem.contentType) {
                    case matrix.typeCategoryHeader: return categoryCell
                    case matrix.typeLevelHeader: return levelHeaderCell
                    case matrix.typeAdd: return addCell
                    case matrix.typeDelay: return delayCell
                    case matrix.typeSettingsHeader: return settingsHeaderCell
                    case matrix.typeSettingsData: return settingsCell
                    case matrix.typeRoles: return rolesCell
                    default: return null
                    }
                }
                property var cellData: cellItem.cell
                property int cellRow: cellItem.row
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
        parent: table.contentItem
        x: 0
        y: 0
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
            Accessible.description: AppStrings.categorySearchHint
            leftPadding: 36
            rightPadding: clearButton.visible ? 36 : 8
            Component.onCompleted: text = matrix.vm.searchText
            onTextChanged: matrix.vm.setSearchText(text.trim())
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
            ToolButton {
                id: clearButton
                objectName: "searchClearButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: search.text !== ""
                implicitWidth: 32
                implicitHeight: 32
                contentItem: MyIcon { name: "clear"; size: 18 }
                onClicked: search.clear()
            }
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
            objectName: "categoryHeader_" + (c.categoryId || "")

            MouseArea {
                anchors.fill: parent
                enabled: header.c.state !== 2
                onClicked: matrix.vm.toggleCategory(matrix.rowOf(header.parent))
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: header.leftInset
                anchors.rightMargin: header.rightInset
                spacing: 4
                MyIcon {
                    visible: header.c.state !== 2
                    name: header.c.state === 0 ? "remove" : "add"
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
                    objectName: ["", "expandAllButton", "collapseAllButton", "resetToParentButton"][header.action]
                    visible: header.action !== 0
                    enabled: !header.busy
                    implicitWidth: 36
                    implicitHeight: 36
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    ToolTip.text: [ "", AppStrings.expandAllCategories, AppStrings.collapseToModifiedCategories,
                                    AppStrings.resetToMatchParent ][header.action]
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
                onClicked: matrix.vm.openCategorySettings(matrix.Window.width, settings.c.categoryId)
            }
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
            Button {
                objectName: "levelHeaderButton_" + levelHeader.level
                anchors.centerIn: parent
                enabled: !levelHeader.busy
                onClicked: menu.open()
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
                Menu {
                    id: menu
                    readonly property ClosesWithItsPage _guard: ClosesWithItsPage { popup: menu; ownerPage: matrix }
                    // Its shadow layer would hide it on the software scene graph.
                    background.layer.enabled: MyTheme.shadows
                    PlainMenuItem {
                        objectName: "removeLevelItem"
                        text: AppStrings.removeEscalationLevel(levelHeader.levelText)
                        onTriggered: matrix.vm.removeLevel(levelHeader.level)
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
            RoundButton {
                objectName: "AddEscalationLevel" + add.level
                // Its shadow layer would hide the fill on the software scene graph.
                background.layer.enabled: MyTheme.shadows && enabled && Material.buttonColor.a > 0
                anchors.centerIn: parent
                width: 30
                height: 30
                padding: 0
                enabled: !add.busy
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: AppStrings.insertNewEscalationLevel
                contentItem: Item {
                    MyIcon { anchors.centerIn: parent; visible: !add.busy; name: "add"; size: 18 }
                    SizedLoadingIndicator { anchors.centerIn: parent; visible: add.busy; size: 16; strokeWidth: 3 }
                }
                onClicked: matrix.vm.insertLevel(add.level)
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
                onClicked: matrix.vm.openDelay(delay.c.categoryId, delay.c.level, delay.c.delay)
            }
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
                            implicitWidth: roleText.implicitWidth + 38
                            implicitHeight: 30
                            radius: 8
                            color: MyTheme.colors.tertiaryContainer
                            Text {
                                id: roleText
                                x: 6
                                anchors.verticalCenter: parent.verticalCenter
                                text: roleChip.modelData
                                textFormat: Text.PlainText
                                font: MyTheme.labelMedium
                                color: MyTheme.colors.onTertiaryContainer
                            }
                            MouseArea {
                                id: unassign
                                objectName: "unassignRoleButton"
                                x: roleText.x + roleText.implicitWidth + 2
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
