import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A list entry in plain text: the style's own reads a text as markup.
ItemDelegate {
    id: entry
    contentItem: Text {
        text: entry.text
        textFormat: Text.PlainText
        font: entry.font
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: entry.enabled ? entry.Material.foreground : entry.Material.hintTextColor
    }
}
