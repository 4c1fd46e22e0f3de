import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A menu item in plain text: the style's own reads a text as markup.
MenuItem {
    id: item
    contentItem: Text {
        text: item.text
        textFormat: Text.PlainText
        font: item.font
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: item.enabled ? item.Material.foreground : item.Material.hintTextColor
    }
}
