import QtQuick
import QtQuick.Controls
import Korimba

// A Material menu that shows on the software scene graph too, where the
// style's shadow layer would hide it (see MyTheme.shadows). There it has an
// outline instead of its shadow, so it stands out from a page of nearly its
// colour.
Menu {
    id: menu
    background.layer.enabled: MyTheme.shadows

    // Held by a property: a child of a menu would be one of its entries.
    readonly property Item _outline: PopupOutline {
        background: menu.background
    }
}
