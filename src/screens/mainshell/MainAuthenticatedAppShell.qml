import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// Placeholder until the shell is built: the three branches and a plain
// destination bar.
Page {
    id: shellPage
    objectName: "MainAuthenticatedAppShell"

    property NavigationShell shell

    background: Rectangle { color: MyTheme.colors.surface }

    BranchStacks {
        anchors.fill: parent
        shell: shellPage.shell
    }

    footer: RowLayout {
        spacing: 0
        Repeater {
            model: [{ key: "home", icon: "home" }, { key: "notifications", icon: "notifications_active" },
                    { key: "profile", icon: "person" }]
            delegate: ToolButton {
                required property int index
                required property var modelData
                objectName: modelData.key
                Layout.fillWidth: true
                checkable: false
                highlighted: shellPage.shell && shellPage.shell.currentIndex === index
                contentItem: MyIcon { name: modelData.icon }
                onClicked: shellPage.shell.goBranch(index, shellPage.shell.currentIndex === index)
            }
        }
    }
}
