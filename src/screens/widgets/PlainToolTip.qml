import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A tool tip in plain text: the style's own reads a text as markup.
ToolTip {
    id: tip
    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.Material.foreground
    }
}
