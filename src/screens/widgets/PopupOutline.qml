import QtQuick
import Korimba

// The edge of a menu or a list drawn without its shadow (see
// MyTheme.shadows): a line of the theme's outline colour round the popup's
// background, drawn over the entries so that a highlighted one at the end
// keeps it.
Rectangle {
    // The popup's background; untyped, as only some backgrounds have a radius.
    required property var background

    parent: background ? background.parent : null
    visible: !MyTheme.shadows && !!background && background.visible
    x: background ? background.x : 0
    y: background ? background.y : 0
    width: background ? background.width : 0
    height: background ? background.height : 0
    z: 100
    color: "transparent"
    radius: background && typeof background.radius === "number" ? background.radius : 0
    border.width: 1
    border.color: MyTheme.colors.outline
}
