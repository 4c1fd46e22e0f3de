import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// The server's host name: typed, discovered on Save, stored on success.
Page {
    id: page
    objectName: "HostnameConfigView"
    title: AppStrings.hostnameConfiguration

    required property HostnameConfigVM vm

    background: Rectangle { color: MyTheme.colors.surface }

    Component.onCompleted: hostnameField.forceActiveFocus()

    header: ToolBar {
        background: Rectangle { color: MyTheme.colors.surface }
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "backButton"
                onClicked: page.vm.leave()
            }
            AppBarTitle {
                Layout.fillWidth: true
                text: AppStrings.hostnameConfiguration
            }
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(400, parent.width - 32)
        spacing: 16

        TextField {
            id: hostnameField
            objectName: "hostnameField"
            Accessible.name: placeholderText
            Layout.fillWidth: true
            placeholderText: AppStrings.hostname
            text: page.vm.hostname
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            leftPadding: 44
            // Even above and below, so the text sits in the middle of the field.
            topPadding: 12
            bottomPadding: 12
            placeholderTextColor: MyTheme.colors.placeholderText
            color: MyTheme.colors.onSurface
            // Filled and outlined, with rounded corners.
            background: Rectangle {
                implicitHeight: 52
                radius: 10
                color: MyTheme.colors.surfaceContainerHighest
                border.color: hostnameField.activeFocus ? MyTheme.colors.primary : MyTheme.colors.fieldOutline
                border.width: hostnameField.activeFocus ? 2 : 1
            }
            onTextEdited: page.vm._onUpdateHostname(text)
            onAccepted: if (page.vm.canSave) page.vm.onConnectClicked()
            MyIcon {
                name: "lan"
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                color: MyTheme.colors.onSurfaceVariant
            }
        }
        AppButton {
            objectName: "saveButton"
            Layout.fillWidth: true
            text: AppStrings.save
            // Scheme colours: the style's highlighted text is white whatever the primary.
            Material.background: MyTheme.colors.primary
            Material.foreground: MyTheme.colors.onPrimary
            enabled: page.vm.canSave
            onClicked: page.vm.onConnectClicked()
        }
        // Keeps its height when empty, so the layout does not jump.
        Item {
            Layout.fillWidth: true
            Layout.minimumHeight: 84
            implicitHeight: Math.max(84, errorBox.implicitHeight)

            BusyIndicator {
                objectName: "hostnameProgress"
                anchors.centerIn: parent
                visible: page.vm.state.isLoading
                running: visible
            }
            ErrorBoxWidget {
                id: errorBox
                objectName: "hostnameError"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                message: page.vm.state.isLoading ? "" : page.vm.errorText
            }
        }
    }
}
