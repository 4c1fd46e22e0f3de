import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korimba

// A Material button whose fill shows on the software scene graph too, where
// the style's shadow layer would hide it (see MyTheme.shadows).
Button {
    id: control
    background.layer.enabled: MyTheme.shadows && control.enabled && control.Material.buttonColor.a > 0
}
