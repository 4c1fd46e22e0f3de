import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korimba

// A menu item in plain text: the style's own reads a text as markup. Enter
// chooses it, as Space does.
MenuItem {
    id: item
    contentItem: Text {
        // Clear of the check box of a checkable item.
        leftPadding: item.checkable && item.indicator ? item.indicator.width + item.spacing : 0
        text: item.text
        textFormat: Text.PlainText
        font: item.font
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: item.enabled ? item.Material.foreground : item.Material.hintTextColor
    }
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
}
