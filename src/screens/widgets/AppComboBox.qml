import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korimba

// A Material combo box whose field and list show on the software scene graph
// too, where the style's shadow layers would hide them (see MyTheme.shadows).
// There the field and its list have an outline instead of their shadow, so
// they stand out from a page of nearly their colour.
// Its entries are plain text: the style's own entries would read a server's
// name as markup.
ComboBox {
    id: control
    background.layer.enabled: MyTheme.shadows && control.enabled && !control.editable
                              && control.Material.background.a > 0
    popup.background.layer.enabled: MyTheme.shadows && control.enabled
    // The style's field of a box that is not editable only shows the entry
    // the box itself speaks: a screen reader would find a second, nameless
    // text field in it.
    Component.onCompleted: {
        if (contentItem instanceof TextInput)
            contentItem.Accessible.ignored = Qt.binding(() => !control.editable)
    }

    delegate: MenuItem {
        id: entry
        required property int index
        width: ListView.view ? ListView.view.width : implicitWidth
        text: control.textAt(index)
        Material.foreground: control.currentIndex === index ? control.Material.accent : control.Material.foreground
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled
        contentItem: Text {
            text: entry.text
            textFormat: Text.PlainText
            font: entry.font
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            color: entry.enabled ? entry.Material.foreground : entry.Material.hintTextColor
        }
    }

    FocusRing {
        parent: control.background
        shown: control.visualFocus
        radius: 4
    }

    PopupOutline {
        background: control.popup.background
    }

    Rectangle {
        parent: control.background
        anchors.fill: parent
        visible: !MyTheme.shadows && !control.flat && !control.editable
        color: "transparent"
        radius: 2
        border.width: 1
        border.color: MyTheme.colors.outlineVariant
    }
}
