import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The signed-in frame: the three branches with a bottom bar (narrow window)
// or a side rail (wide window), the badge of notifications awaiting a
// response, and the right-hand drawer, opened and closed with Ctrl+M.
Page {
    id: shellPage
    // A page without a title is a nameless "page tab" to a screen reader.
    Accessible.name: AppStrings.appTitle
    objectName: "MainAuthenticatedAppShell"

    property NavigationShell shell
    required property MainAppNavigationShellVM vm

    readonly property bool wide: width >= 600 && height / width < 1.2
    readonly property bool railExtended: width >= 1200
    readonly property int currentIndex: shell ? shell.currentIndex : 0
    readonly property color navigationColor: {
        const c = MyTheme.colors.secondaryContainer
        return Qt.rgba(c.r, c.g, c.b, 144 / 255)
    }
    readonly property var destinations: [
        { key: "home", label: AppStrings.home, icon: "home" },
        { key: "notifications", label: AppStrings.notifications, icon: "notifications_active" },
        { key: "profile", label: AppStrings.profile, icon: "person" }
    ]

    background: Rectangle { color: MyTheme.colors.surface }
    focus: true

    // Selecting the destination already shown returns its branch to its
    // first location; another keeps the branch as it was left.
    function _onTap(index) {
        if (shell)
            shell.goBranch(index, index === shell.currentIndex)
    }

    function toggleDrawer() {
        if (drawer.opened || drawer.visible)
            drawer.close()
        else
            drawer.open()
    }

    // While the drawer is open its own shortcut closes it (a modal drawer
    // blocks the shortcuts outside it).
    Shortcut {
        sequence: "Ctrl+M"
        enabled: !drawer.visible
        onActivated: shellPage.toggleDrawer()
    }

    component Badge: Item {
        id: badgeHost
        property string icon
        implicitWidth: 24
        implicitHeight: 24
        MyIcon {
            anchors.centerIn: parent
            name: badgeHost.icon
        }
        Rectangle {
            objectName: "notificationBadge"
            readonly property qmlDataState countState: shellPage.vm.countState
            readonly property bool loading: countState.isLoading
            readonly property bool failed: !loading && countState.hasError
            readonly property string label: loading ? "" : (failed ? "?" : String(shellPage.vm.count))
            visible: loading || failed || shellPage.vm.count > 0
            Accessible.role: Accessible.StaticText
            Accessible.name: loading || failed ? label : AppStrings.notificationsAwaitingCount(shellPage.vm.count)
            anchors.left: parent.horizontalCenter
            anchors.bottom: parent.verticalCenter
            anchors.leftMargin: 2
            height: 16
            width: Math.max(16, badgeText.implicitWidth + 8)
            radius: 8
            color: loading ? "transparent" : MyTheme.colors.error
            BusyIndicator {
                objectName: "notificationBadgeProgress"
                anchors.centerIn: parent
                width: 10
                height: 10
                padding: 0
                visible: parent.loading
                running: visible
            }
            Text {
                id: badgeText
                objectName: "notificationBadgeText"
                anchors.centerIn: parent
                visible: !parent.loading
                text: parent.label
                textFormat: Text.PlainText
                font: MyTheme.labelSmall
                color: MyTheme.colors.onError
            }
        }
    }

    component Destination: AbstractButton {
        id: dest
        required property int index
        required property var modelData
        property bool showLabel: true
        property bool horizontal: false
        readonly property bool selected: shellPage.currentIndex === index
        objectName: modelData.key
        text: modelData.label
        // The badge's count, read after the name.
        Accessible.description: index === 1 && shellPage.vm.count > 0 && !shellPage.vm.countState.isLoading
                                ? AppStrings.notificationsAwaitingCount(shellPage.vm.count) : ""
        // A screen reader hears which destination is the current one.
        Accessible.checkable: true
        Accessible.checked: selected
        hoverEnabled: true
        implicitWidth: content.implicitWidth + 24
        implicitHeight: content.implicitHeight + 16
        background: Rectangle {
            radius: 16
            color: dest.selected ? MyTheme.colors.secondaryContainer : (dest.hovered ? Qt.rgba(0, 0, 0, 0.05) : "transparent")
        }
        // Placed by hand: a grid that switches between the two shapes keeps the
        // cell widths of the other one. Side by side (extended rail) the rows
        // start at one edge so the icons line up.
        contentItem: Item {
            Item {
                id: content
                readonly property real gap: dest.horizontal ? 12 : 2
                implicitWidth: dest.horizontal
                               ? iconBox.implicitWidth + (label.visible ? gap + label.implicitWidth : 0)
                               : Math.max(iconBox.implicitWidth, label.visible ? label.implicitWidth : 0)
                implicitHeight: dest.horizontal
                                ? Math.max(iconBox.implicitHeight, label.visible ? label.implicitHeight : 0)
                                : iconBox.implicitHeight + (label.visible ? gap + label.implicitHeight : 0)
                width: implicitWidth
                height: implicitHeight
                anchors.verticalCenter: parent.verticalCenter
                anchors.horizontalCenter: dest.horizontal ? undefined : parent.horizontalCenter
                anchors.left: dest.horizontal ? parent.left : undefined
                anchors.leftMargin: dest.horizontal ? 4 : 0

                Loader {
                    id: iconBox
                    x: dest.horizontal ? 0 : (content.width - width) / 2
                    y: dest.horizontal ? (content.height - height) / 2 : 0
                    sourceComponent: dest.index === 1 ? badgeIcon : plainIcon
                    Component {
                        id: plainIcon
                        MyIcon {
                            name: dest.modelData.icon
                            color: dest.selected ? MyTheme.colors.onSecondaryContainer : MyTheme.colors.onSurfaceVariant
                        }
                    }
                    Component {
                        id: badgeIcon
                        Badge { icon: dest.modelData.icon }
                    }
                }
                Label {
                    id: label
                    visible: dest.showLabel
                    x: dest.horizontal ? iconBox.width + content.gap : (content.width - width) / 2
                    y: dest.horizontal ? (content.height - height) / 2 : iconBox.height + content.gap
                    text: dest.modelData.label
                    textFormat: Text.PlainText
                    font: MyTheme.labelMedium
                    color: MyTheme.colors.onSurface
                }
            }
        }
        onClicked: shellPage._onTap(index)
    }

    // The bottom bar after the page, not as the page's footer: a footer comes
    // before the content in Tab order, and a screen reader reads it first.
    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Rectangle {
                objectName: "sideRail"
                visible: shellPage.wide
                Layout.fillHeight: true
                implicitWidth: rail.implicitWidth + 16
                color: shellPage.navigationColor
                ColumnLayout {
                    id: rail
                    anchors.top: parent.top
                    anchors.topMargin: 16
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 12
                    // Only one set of destinations at a time, so a
                    // destination's name finds the one shown.
                    Repeater {
                        model: shellPage.wide ? shellPage.destinations : []
                        delegate: Destination {
                            horizontal: shellPage.railExtended
                            Layout.fillWidth: true
                        }
                    }
                }
            }
            BranchStacks {
                Layout.fillWidth: true
                Layout.fillHeight: true
                shell: shellPage.shell
            }
        }

        Rectangle {
            objectName: "bottomBar"
            visible: !shellPage.wide
            Layout.fillWidth: true
            Layout.preferredHeight: 72
            color: shellPage.navigationColor
            RowLayout {
                anchors.fill: parent
                spacing: 0
                Repeater {
                    model: shellPage.wide ? [] : shellPage.destinations
                    delegate: Destination {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                    }
                }
            }
        }
    }

    RightSideNavigationDrawerWidget {
        id: drawer
        objectName: "rightDrawer"
        readonly property ClosesWithItsPage _guard: ClosesWithItsPage { popup: drawer; ownerPage: shellPage }
        height: shellPage.height
    }
}
