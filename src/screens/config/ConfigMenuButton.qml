import QtQuick
import QtQuick.Controls
import Korimba

// The leading button of a configuration screen's app bar: shown while the
// enclosing configuration shell uses its drawer (narrow window), and opens
// that drawer. Outside the shell it stays hidden.
IconButton {
    id: button
    toolTipText: AppStrings.openMenu
    objectName: "menuButton"

    // The nearest enclosing configuration shell: it provides the view model
    // and owns the drawer.
    readonly property ConfigNavigationShell configShell: {
        for (let p = parent; p; p = p.parent) {
            if (p instanceof ConfigNavigationShell)
                return p
        }
        return null
    }
    readonly property bool wanted: configShell !== null && configShell.vm.showMenuButton

    visible: wanted
    contentItem: MyIcon { name: "menu" }
    onClicked: configShell.openDrawer()
}
