import QtQuick
import QtQuick.Controls
import Korimba

// Renders one navigator's stack: keeps the pages it shares with the router's
// stack and pops, pushes or replaces the rest.
StackView {
    id: view

    property PageStack stack

    Component {
        id: hostComponent
        RouteEntryHost {}
    }

    function sync() {
        if (!stack)
            return
        const entries = stack.entries
        let same = 0
        while (same < depth && same < entries.length && get(same, StackView.DontLoad).entry === entries[same])
            ++same
        if (same === depth && same === entries.length)
            return
        const items = []
        for (let i = same; i < entries.length; ++i)
            items.push(hostComponent, { entry: entries[i] })
        const operation = depth === 0 ? StackView.Immediate : undefined
        if (items.length === 0) {
            if (same === 0)
                clear()
            else
                pop(get(same - 1, StackView.DontLoad))
        } else if (same === depth) {
            push(items, operation)
        } else {
            replace(get(same, StackView.DontLoad), items)
        }
    }

    Connections {
        target: view.stack
        function onEntriesChanged() { view.sync() }
    }
    onStackChanged: sync()
    Component.onCompleted: sync()
}
