import QtQuick
import QtQuick.Controls
import Korimba

// Stands in for a screen that is not built yet: its name and the arguments
// the route gave it. Found by the screen's name, as the screen will be.
Page {
    id: page
    objectName: page.screen

    property string screen
    property var arguments: ({})

    background: Rectangle { color: MyTheme.colors.surface }

    // Inside the configuration shell on a narrow window, the way to its drawer.
    header: ToolBar {
        visible: menuButton.wanted
        background: Rectangle { color: MyTheme.colors.surface }
        ConfigMenuButton {
            id: menuButton
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 8

        Label {
            objectName: "placeholderTitle"
            text: page.screen
            textFormat: Text.PlainText
            font: MyTheme.headlineSmall
            color: MyTheme.colors.onSurface
        }
        Repeater {
            model: Object.keys(page.arguments || {})
            delegate: Label {
                required property string modelData
                text: modelData + ": " + page.arguments[modelData]
                textFormat: Text.PlainText
                font: MyTheme.bodyMedium
                color: MyTheme.colors.onSurfaceVariant
            }
        }
        AppButton {
            text: AppStrings.close
            onClicked: NavigationMgr.goBack()
        }
    }
}
