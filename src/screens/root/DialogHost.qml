import QtQuick
import Korimba

// Shows the router's dialogs over everything, each a rounded card on a scrim;
// a press outside the card closes it as goBack does, Escape as its own way
// back does. Plain items, not popups: they go with the window whatever is
// open. A dialog opens with the keyboard on its first control (or the one
// its page names as `focusStart`) and is told to a screen reader by the
// page's `title`.
Item {
    id: host

    property AppRouter router
    property var _open: []
    // What had the keyboard before the dialogs opened; it has it again when
    // the last one closes.
    property Item _focusedBefore: null
    property int _reasonBefore: Qt.OtherFocusReason
    // The dialog shown on top, which has the keyboard.
    property Item _top: null

    visible: _open.some(rec => !rec.layer.covered)

    Component {
        id: dialogComponent
        FocusScope {
            id: layer
            objectName: "routeDialog"

            property RouteEntry entry
            // Under a page pushed over it: kept as it is, neither drawn nor
            // reached until that page leaves.
            property bool covered: false

            anchors.fill: parent
            visible: !covered
            enabled: !covered
            focus: true
            Accessible.role: Accessible.Dialog
            Accessible.name: page && typeof page.title === "string" ? page.title : ""
            // As the dialog's back arrow does (which may ask first), or else as goBack does.
            Keys.onEscapePressed: host._leave(layer)
            // Modal: Tab and Shift+Tab go round the dialog's own controls.
            // Shortcuts, as they come before the focused control, which
            // would walk the whole window's chain itself. Shift+Tab arrives
            // as Backtab with or without Shift, by platform; where the key
            // matches more than one of them, it is reported ambiguous.
            readonly property bool _onTop: host._top === layer
            Shortcut {
                sequences: ["Tab"]
                enabled: layer._onTop
                onActivated: host._tabWithin(layer, true)
                onActivatedAmbiguously: host._tabWithin(layer, true)
            }
            Shortcut {
                sequences: ["Shift+Tab", "Shift+Backtab", "Backtab"]
                enabled: layer._onTop
                onActivated: host._tabWithin(layer, false)
                onActivatedAmbiguously: host._tabWithin(layer, false)
            }

            Rectangle {
                anchors.fill: parent
                color: MyTheme.colors.scrim
                opacity: 0.4
            }
            MouseArea {
                anchors.fill: parent
                onPressed: host.router.dismissDialog(layer.entry)
            }
            // Untyped, as only some pages have a title or a start.
            readonly property var page: entryHost.page

            Rectangle {
                id: card
                anchors.centerIn: parent
                // A page that says it fits its content gets a card of its
                // own size; any other page a large one. Untyped, as only
                // some pages have the property.
                readonly property var page: entryHost.page
                readonly property bool fits: !!page && page.fitsContent === true
                width: Math.min(parent.width - 48, fits ? page.implicitWidth + 16 : 720)
                height: Math.min(parent.height - 48, fits ? page.implicitHeight + 16 : 720)
                radius: 16
                antialiasing: true
                clip: true
                color: MyTheme.colors.surfaceContainerHigh

                // Presses on the card stay on the card.
                MouseArea {
                    anchors.fill: parent
                }
                RouteEntryHost {
                    id: entryHost
                    anchors.fill: parent
                    anchors.margins: 8
                    entry: layer.entry
                }
            }
        }
    }

    function sync() {
        const wanted = router ? router.rootStack.dialogs : []
        const kept = []
        const focused = Window.activeFocusItem
        if (_open.length === 0 && wanted.length > 0) {
            _focusedBefore = focused
            _reasonBefore = focused && focused.focusReason !== undefined ? focused.focusReason : Qt.OtherFocusReason
        }
        const covered = router ? router.rootStack.coveredDialogs : []
        // A dialog that stays shown takes the keyboard below; else it goes back.
        const anyShown = wanted.some(e => covered.indexOf(e) < 0)
        for (const rec of _open) {
            if (wanted.indexOf(rec.entry) < 0) {
                // The focus leaves first, while the dialog's view model is
                // there: a field being edited commits what was typed.
                if (rec.layer.activeFocus && !anyShown)
                    _giveFocusBack()
                rec.layer.destroy()
            } else {
                kept.push(rec)
            }
        }
        const opened = []
        for (const e of wanted) {
            if (!kept.some(rec => rec.entry === e)) {
                const rec = { entry: e, layer: dialogComponent.createObject(host, { entry: e }) }
                kept.push(rec)
                opened.push(rec.layer)
            }
        }
        for (const rec of kept)
            rec.layer.covered = covered.indexOf(rec.entry) >= 0
        _open = kept
        const shown = kept.filter(rec => !rec.layer.covered)
        _top = shown.length > 0 ? shown[shown.length - 1].layer : null
        if (_top) {
            _top.forceActiveFocus()
            if (opened.indexOf(_top) >= 0)
                _focusStart(_top, focused && focused.focusReason !== undefined ? focused.focusReason : Qt.OtherFocusReason)
        }
        if (kept.length === 0)
            _focusedBefore = null
    }
    // The first control of a dialog just opened, or the one its page names.
    function _focusStart(layer, openerReason) {
        const page = layer.page
        let start = page && page.focusStart ? page.focusStart : null
        if (!start || !start.visible || !start.enabled) {
            const first = layer.nextItemInFocusChain(true)
            start = first && first !== layer && _inside(first, layer) ? first : null
        }
        // Framed as the opener was: a dialog opened from the keyboard shows where it is.
        const byKeyboard = openerReason === Qt.TabFocusReason || openerReason === Qt.BacktabFocusReason
                           || openerReason === Qt.ShortcutFocusReason
        if (start)
            start.forceActiveFocus(byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }
    // The way back shown in the dialog, pressed as a click would; a dialog
    // without one is dismissed.
    function _leave(layer) {
        const back = _wayBack(layer.page)
        if (back)
            back.clicked()
        else
            router.dismissDialog(layer.entry)
    }
    function _wayBack(item) {
        if (!item || !item.visible || !item.enabled)
            return null
        if (item.leavesOnEscape === true)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = _wayBack(item.children[i])
            if (found)
                return found
        }
        return null
    }
    function _inside(item, ancestor) {
        for (let at = item; at; at = at.parent) {
            if (at === ancestor)
                return true
        }
        return false
    }
    function _tabWithin(layer, forward) {
        const from = Window.activeFocusItem || layer
        let next = from.nextItemInFocusChain(forward)
        if (!next || next === layer || !_inside(next, layer)) {
            // Round to the dialog's first control, or its last.
            next = null
            let at = layer.nextItemInFocusChain(true)
            for (let i = 0; at && at !== layer && _inside(at, layer) && i < 500; ++i) {
                next = at
                if (forward)
                    break
                at = at.nextItemInFocusChain(true)
            }
        }
        if (next)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    function _giveFocusBack() {
        const before = _focusedBefore
        if (before && before.visible && before.enabled)
            before.forceActiveFocus(_reasonBefore)
        else
            host.forceActiveFocus()
    }

    Connections {
        target: host.router ? host.router.rootStack : null
        function onEntriesChanged() { host.sync() }
    }
    Component.onCompleted: sync()
}
