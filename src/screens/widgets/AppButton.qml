import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korimba

// A Material button whose fill shows on the software scene graph too, where
// the style's shadow layer would hide it (see MyTheme.shadows). Its label is
// plain text: the style's own reads a text as markup.
Button {
    id: control
    // Disabled, it takes its fill and label from this scheme: the style's
    // own disabled colours all but vanish on a dark page.
    property ColorScheme scheme: MyTheme.colors
    // Its label is drawn by its own item: the name is said outright.
    Accessible.name: text
    Binding {
        target: control.background
        property: "color"
        when: !control.enabled && !control.flat
        value: control.scheme.surfaceContainerHighest
    }
    // Rounded as the app's other filled buttons are (the style's corners are
    // all but square).
    Binding {
        target: control.background
        property: "radius"
        when: !control.flat
        value: Math.min(20, control.background.height / 2)
    }
    background.layer.enabled: MyTheme.shadows && control.enabled && control.Material.buttonColor.a > 0
    // Without shadows the style's ripple is hidden (see
    // MyTheme.hideRipplesWithoutShadows): a plain tint shows hover and press
    // instead.
    Rectangle {
        objectName: "appButtonTint"
        parent: control.background
        anchors.fill: parent
        // The background's rounding: the binding above sets it, a flat
        // button keeps the style's.
        radius: control.flat ? 2 : Math.min(20, height / 2)
        visible: !MyTheme.shadows && control.enabled && (control.down || control.visualFocus || control.hovered)
        color: control.flat && control.highlighted ? control.Material.highlightedRippleColor : control.Material.rippleColor
    }
    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: !control.enabled ? control.scheme.onSurfaceVariant
             : control.flat && control.highlighted ? control.Material.accentColor
             : control.highlighted ? control.Material.primaryHighlightedTextColor : control.Material.foreground
    }
}
