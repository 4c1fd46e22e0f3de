import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korimba

// A Material combo box whose field and list show on the software scene graph
// too, where the style's shadow layers would hide them (see MyTheme.shadows).
ComboBox {
    id: control
    background.layer.enabled: MyTheme.shadows && control.enabled && !control.editable
                              && control.Material.background.a > 0
    popup.background.layer.enabled: MyTheme.shadows && control.enabled
}
