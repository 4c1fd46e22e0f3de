import QtQuick
import QtQuick.Controls
import Korimba

// Renders one navigator's stack: keeps the pages it shares with the router's
// stack and pops, pushes or replaces the rest, without transitions (a page is
// in place, and can be used, as soon as the router has changed).
StackView {
    id: view

    property PageStack stack
    // The entries shown, bottom first (the view creates pages below the top
    // only when needed, so it cannot be asked).
    property var _shown: []

    Component {
        id: hostComponent
        RouteEntryHost {}
    }

    function sync() {
        if (!stack)
            return
        const entries = stack.entries
        let same = 0
        while (same < _shown.length && same < entries.length && _shown[same] === entries[same])
            ++same
        if (same === _shown.length && same === entries.length)
            return
        const items = []
        for (let i = same; i < entries.length; ++i)
            items.push(hostComponent, { entry: entries[i] })
        if (items.length === 0) {
            if (same === 0)
                clear(StackView.Immediate)
            else
                pop(get(same - 1, StackView.ForceLoad), StackView.Immediate)
        } else if (same === _shown.length) {
            push(items, StackView.Immediate)
        } else {
            replace(get(same, StackView.ForceLoad), items, StackView.Immediate)
        }
        _shown = Array.from(entries)
    }

    Connections {
        target: view.stack
        function onEntriesChanged() { view.sync() }
    }
    onStackChanged: sync()
    Component.onCompleted: sync()
}
