import QtQuick
import QtQuick.Templates as T

// Tells a screen reader that a popup is a dialog, and its name. A popup
// takes no Accessible of its own: the item that holds its content does.
QtObject {
    id: naming

    required property T.Popup popup
    property string name

    readonly property Item _holder: popup && popup.contentItem ? popup.contentItem.parent : null

    readonly property Binding _role: Binding {
        when: naming._holder !== null
        target: naming._holder
        property: "Accessible.role"
        value: Accessible.Dialog
    }
    readonly property Binding _name: Binding {
        when: naming._holder !== null
        target: naming._holder
        property: "Accessible.name"
        value: naming.name
    }
}
