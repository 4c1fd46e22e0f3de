import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// Placeholder until the configuration shell is built: the eight branches and
// a plain rail.
Page {
    id: shellPage
    objectName: "ConfigNavigationShell"

    property NavigationShell shell
    property ConfigNavigationShellVM vm

    background: Rectangle { color: MyTheme.colors.surface }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            objectName: "sideRail"
            Layout.fillHeight: true
            spacing: 0
            Repeater {
                model: ["admin_panel_settings", "notification_important", "edit_notifications", "add_home_work",
                        "category", "library_music", "analytics", "person"]
                delegate: ToolButton {
                    required property int index
                    required property string modelData
                    highlighted: shellPage.shell && shellPage.shell.currentIndex === index
                    contentItem: MyIcon { name: modelData }
                    onClicked: shellPage.shell.goBranch(index, shellPage.shell.currentIndex === index)
                }
            }
            Item { Layout.fillHeight: true }
        }
        BranchStacks {
            Layout.fillWidth: true
            Layout.fillHeight: true
            shell: shellPage.shell
        }
    }
}
