import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The configuration area's frame: the eight branches with a navigation rail
// beside them on a wide window, or in a drawer that the screens open with
// their menu button on a narrow or tall one.
Page {
    id: shellPage
    objectName: "ConfigNavigationShell"

    property NavigationShell shell
    required property ConfigNavigationShellVM vm

    readonly property bool wide: width >= 600 && height / width < 1.2
    readonly property bool railExtended: width >= 1200
    readonly property int currentIndex: shell ? shell.currentIndex : 0
    readonly property var destinations: [
        { label: AppStrings.authenticationConfiguration, icon: "admin_panel_settings" },
        { label: AppStrings.notificationConfiguration, icon: "notification_important" },
        { label: AppStrings.notificationProfiles, icon: "edit_notifications" },
        { label: AppStrings.locationImplementation, icon: "add_home_work" },
        { label: AppStrings.customCategories, icon: "category" },
        { label: AppStrings.sounds, icon: "library_music" },
        { label: AppStrings.reports, icon: "analytics" },
        { label: AppStrings.profile, icon: "person" }
    ]

    background: Rectangle { color: MyTheme.colors.surface }

    // The screens below show their menu button while the drawer is in use.
    // Not before the first layout: a page of zero size is neither shape.
    Binding {
        target: shellPage.vm
        property: "showMenuButton"
        value: !shellPage.wide
        when: shellPage.width > 0 && shellPage.height > 0
        restoreMode: Binding.RestoreNone
    }

    function openDrawer() {
        if (!wide)
            drawer.open()
    }

    // Closes the drawer (when open), then shows the branch of that index;
    // the branch already shown returns to its first location.
    function _onTap(index) {
        drawer.close()
        if (shell)
            shell.goBranch(index, index === shell.currentIndex)
    }

    onWideChanged: if (wide) drawer.close()

    component Destination: AbstractButton {
        id: dest
        required property int index
        required property var modelData
        property bool extended: false
        readonly property bool selected: shellPage.currentIndex === index
        objectName: "configDestination" + index
        text: modelData.label
        hoverEnabled: true
        // A screen reader hears which screen is the current one.
        Accessible.checkable: true
        Accessible.checked: selected
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        implicitWidth: extended ? content.implicitWidth + 32 : 56
        implicitHeight: 56
        background: Rectangle {
            radius: 28
            color: dest.selected ? MyTheme.colors.secondaryContainer
                                 : (dest.hovered ? Qt.rgba(MyTheme.colors.onSurface.r, MyTheme.colors.onSurface.g,
                                                           MyTheme.colors.onSurface.b, 0.08) : "transparent")
        }
        contentItem: Item {
            RowLayout {
                id: content
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: dest.extended ? parent.left : undefined
                anchors.leftMargin: dest.extended ? 16 - dest.leftPadding : 0
                anchors.horizontalCenter: dest.extended ? undefined : parent.horizontalCenter
                spacing: 12
                MyIcon {
                    name: dest.modelData.icon
                    color: dest.selected ? MyTheme.colors.onSecondaryContainer : MyTheme.colors.onSurfaceVariant
                }
                Label {
                    visible: dest.extended
                    text: dest.modelData.label
                    textFormat: Text.PlainText
                    font: MyTheme.labelLarge
                    color: dest.selected ? MyTheme.colors.onSecondaryContainer : MyTheme.colors.onSurfaceVariant
                }
            }
        }
        // The collapsed rail shows icons only: their names on hover, beside
        // the icon rather than over the one above it.
        PlainToolTip {
            objectName: "railToolTip"
            parent: dest
            visible: !dest.extended && dest.hovered
            delay: 500
            text: dest.modelData.label
            x: dest.width + 8
            y: (dest.height - implicitHeight) / 2
        }
        onClicked: shellPage._onTap(index)
    }

    // The rail, with the tint of a surface at elevation 1.
    component Rail: Rectangle {
        id: rail
        property bool extended: false
        objectName: "sideRail"
        implicitWidth: extended ? Math.max(256, column.implicitWidth + 24) : 80
        color: MyTheme.colors.surfaceContainerLow
        Flickable {
            anchors.fill: parent
            contentHeight: column.implicitHeight + 24
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ColumnLayout {
                id: column
                x: 12
                y: 12
                width: rail.width - 24
                spacing: 4
                Repeater {
                    model: shellPage.destinations
                    delegate: Destination {
                        extended: rail.extended
                        Layout.fillWidth: extended
                        Layout.alignment: Qt.AlignHCenter
                    }
                }
            }
        }
        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: MyTheme.colors.outlineVariant
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // On a narrow window a zero-size placeholder: the rail is in the drawer.
        Loader {
            id: inlineRail
            Layout.fillHeight: true
            Layout.preferredWidth: active && item ? (item as Item).implicitWidth : 0
            active: shellPage.wide
            sourceComponent: Rail { extended: shellPage.railExtended }
        }
        BranchStacks {
            Layout.fillWidth: true
            Layout.fillHeight: true
            shell: shellPage.shell
        }
    }

    Drawer {
        id: drawer
        objectName: "configDrawer"
        readonly property ClosesWithItsPage _guard: ClosesWithItsPage { popup: drawer; ownerPage: shellPage }
        edge: Qt.LeftEdge
        width: drawerRail.item ? (drawerRail.item as Item).implicitWidth : 256
        height: shellPage.height
        interactive: !shellPage.wide
        padding: 0
        // The scheme's scrim: the style's dim colour lightens the page in the dark theme.
        Overlay.modal: Rectangle { color: Qt.rgba(MyTheme.colors.scrim.r, MyTheme.colors.scrim.g, MyTheme.colors.scrim.b, 0.4) }
        background: Rectangle { color: MyTheme.colors.surfaceContainerLow }

        Loader {
            id: drawerRail
            anchors.fill: parent
            active: !shellPage.wide
            sourceComponent: Rail { extended: true }
        }
    }
}
