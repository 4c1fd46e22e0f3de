import QtQuick
import Korimba

// Builds the wide layout when its width is above `breakpoint`, else the
// narrow one; a change of layout cross-fades over 300 ms.
Item {
    id: layout

    property Component wideLayoutBuilder
    property Component narrowLayoutBuilder
    property real breakpoint: 800

    readonly property bool isWide: width > breakpoint
    readonly property Item _current: (isWide ? wide.item : narrow.item) as Item

    implicitWidth: _current ? _current.implicitWidth : 0
    implicitHeight: _current ? _current.implicitHeight : 0

    Loader {
        id: wide
        objectName: "responsiveWide"
        anchors.fill: parent
        sourceComponent: layout.wideLayoutBuilder
        opacity: layout.isWide ? 1 : 0
        active: layout.isWide || opacity > 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
    }
    Loader {
        id: narrow
        objectName: "responsiveNarrow"
        anchors.fill: parent
        sourceComponent: layout.narrowLayoutBuilder
        opacity: layout.isWide ? 0 : 1
        active: !layout.isWide || opacity > 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
    }
}
