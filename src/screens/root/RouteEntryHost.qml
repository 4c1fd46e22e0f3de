import QtQuick
import QtQuick.Controls
import Korimba

// Shows one router entry: loads the entry's screen with its properties and
// holds the entry while shown, so its view model stays alive until the page
// has gone (also through an exit transition). A focus scope: the focus the
// stack gives the host on top passes on to the field its screen chose.
//
// In a stack, a page pushed over others opens with the keyboard on its first
// control (or the one it names as `focusStart`), unless its screen put it
// somewhere already; a page that another covered gets the keyboard back on
// the control that had it, the one that opened the page over it.
FocusScope {
    id: host

    property RouteEntry entry
    readonly property alias page: loader.item

    // The control that had the keyboard when a page came over this one, and
    // how it got it. Cleared by QML when that control is destroyed.
    property Item _focusedBefore: null
    property int _reasonBefore: Qt.OtherFocusReason
    property bool _wasCovered: false
    // How the control that opened this page had the keyboard.
    property int _openerReason: Qt.OtherFocusReason

    Loader {
        id: loader
        anchors.fill: parent
        focus: true
    }

    // The control a page names as its start, if it names one.
    function _focusStartOf(page) {
        return page && page.focusStart ? page.focusStart : null
    }
    function _inside(item) {
        for (let at = item; at; at = at.parent) {
            if (at === host)
                return true
        }
        return false
    }
    function _reasonOf(item) {
        return item && item.focusReason !== undefined ? item.focusReason : Qt.OtherFocusReason
    }
    function _byKeyboard(reason) {
        return reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason || reason === Qt.ShortcutFocusReason
    }
    function _takeFocus() {
        const before = _focusedBefore
        const uncovered = _wasCovered
        _focusedBefore = null
        _wasCovered = false
        if (before && before.visible && before.enabled && _inside(before)) {
            before.forceActiveFocus(_reasonBefore)
            return
        }
        // Only a page pushed over another moves the keyboard; the first page
        // of a stack leaves it where the user put it (a destination of the shell).
        if (StackView.index <= 0 && !uncovered)
            return
        const focused = Window.activeFocusItem
        if (focused && focused !== host && focused.activeFocusOnTab && focused.visible && _inside(focused))
            return
        const page = host.page
        let start = _focusStartOf(page)
        if (!start || !start.visible || !start.enabled) {
            const first = host.nextItemInFocusChain(true)
            start = first && first !== host && _inside(first) ? first : null
        }
        const reason = _byKeyboard(uncovered ? _reasonBefore : _openerReason) ? Qt.TabFocusReason : Qt.OtherFocusReason
        if (start)
            start.forceActiveFocus(reason)
        else
            host.forceActiveFocus(reason)
    }

    StackView.onActivating: _openerReason = _reasonOf(Window.activeFocusItem)
    StackView.onActivated: _takeFocus()
    StackView.onDeactivating: {
        _wasCovered = true
        _reasonBefore = Qt.OtherFocusReason
        const focused = Window.activeFocusItem
        if (focused && focused !== host && _inside(focused)) {
            _focusedBefore = focused
            _reasonBefore = _reasonOf(focused)
        }
    }

    Component.onCompleted: {
        if (!entry)
            return
        entry.attachView()
        if (String(entry.component) !== "")
            loader.setSource(entry.component, entry.properties)
    }
    Component.onDestruction: {
        if (entry)
            entry.detachView()
    }
}
