import QtQuick
import QtQuick.Controls
import Korimba

// Shows the router's dialogs, each a modal popup with rounded corners over
// everything; a press outside or Escape closes it like goBack does.
Item {
    id: host

    property AppRouter router
    property var _open: []

    Component {
        id: dialogComponent
        Popup {
            id: popup
            property RouteEntry entry
            property bool removedByRouter: false
            objectName: "routeDialog"
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(parent ? parent.width - 48 : 560, 720)
            height: Math.min(parent ? parent.height - 48 : 480, 720)
            modal: true
            padding: 0
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            background: Rectangle {
                radius: 16
                color: MyTheme.colors.surfaceContainerHigh
                antialiasing: true
            }
            contentItem: Item {
                clip: true
                RouteEntryHost {
                    anchors.fill: parent
                    anchors.margins: 4
                    entry: popup.entry
                }
            }
            onClosed: {
                if (!removedByRouter && host.router)
                    host.router.dismissDialog(entry)
                destroy()
            }
        }
    }

    function sync() {
        const wanted = router ? router.rootStack.dialogs : []
        const kept = []
        for (const rec of _open) {
            if (wanted.indexOf(rec.entry) < 0) {
                rec.popup.removedByRouter = true
                rec.popup.close()
            } else {
                kept.push(rec)
            }
        }
        for (const e of wanted) {
            if (!kept.some(rec => rec.entry === e)) {
                const popup = dialogComponent.createObject(host, { entry: e })
                kept.push({ entry: e, popup: popup })
                popup.open()
            }
        }
        _open = kept
    }

    Connections {
        target: host.router ? host.router.rootStack : null
        function onEntriesChanged() { host.sync() }
    }
    Component.onCompleted: sync()
}
