import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korimba

// A Material combo box whose field and list show on the software scene graph
// too, where the style's shadow layers would hide them (see MyTheme.shadows).
// There the field has an outline instead of its shadow, so it stands out from
// a page of nearly its colour.
ComboBox {
    id: control
    background.layer.enabled: MyTheme.shadows && control.enabled && !control.editable
                              && control.Material.background.a > 0
    popup.background.layer.enabled: MyTheme.shadows && control.enabled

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
