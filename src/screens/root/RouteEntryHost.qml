import QtQuick
import Korimba

// Shows one router entry: loads the entry's screen with its properties and
// holds the entry while shown, so its view model stays alive until the page
// has gone (also through an exit transition). A focus scope: the focus the
// stack gives the host on top passes on to the field its screen chose.
FocusScope {
    id: host

    property RouteEntry entry
    readonly property alias page: loader.item

    Loader {
        id: loader
        anchors.fill: parent
        focus: true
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
