import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// Where every session begins: user name and password over the background
// image, the reason the last session ended, and the way to the host-name
// screen. Always light, whatever the theme mode.
Page {
    id: page
    objectName: "UserLoginView"
    // A page without a title is a nameless "page tab" to a screen reader.
    Accessible.name: AppStrings.login

    required property UserLoginVM vm
    readonly property ColorScheme colors: MyTheme.login
    readonly property ColorScheme focusFrameColors: colors

    Material.theme: Material.Light
    Material.accent: colors.primary
    Material.primary: colors.primary
    Material.foreground: "black"

    Component.onCompleted: {
        vm.init()
        usernameField.forceActiveFocus()
    }
    // Back from the host-name screen.
    onVisibleChanged: if (visible) usernameField.forceActiveFocus()

    background: Image {
        objectName: "loginBackground"
        source: "qrc:/assets/image/login_background.webp"
        fillMode: Image.PreserveAspectCrop
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
    }

    header: ToolBar {
        background: Item {}
        RowLayout {
            anchors.fill: parent
            Item { Layout.fillWidth: true }
            IconButton {
                objectName: "hostnameSettingsButton"
                toolTipText: AppStrings.hostnameConfiguration
                contentItem: MyIcon { name: "settings_ethernet"; color: "white" }
                onClicked: NavigationMgr.goToHostnameConfig()
            }
        }
    }

    // Lines of different lengths turning at different speeds.
    component SpinningLines: Item {
        id: spinner
        implicitWidth: 56
        implicitHeight: 56
        Repeater {
            model: 5
            Rectangle {
                id: line
                required property int index
                anchors.centerIn: parent
                width: spinner.width * (1 - index * 0.15)
                height: 3
                radius: 1.5
                color: "white"
                NumberAnimation on rotation {
                    from: line.index * 36
                    to: line.index * 36 + 360
                    duration: 1100 + line.index * 230
                    loops: Animation.Infinite
                    running: spinner.visible
                }
            }
        }
    }

    component LoginField: TextField {
        // The placeholder is the field's only label.
        Accessible.name: placeholderText
        Layout.fillWidth: true
        leftPadding: 44
        // Even above and below, so the text sits in the middle of the field.
        topPadding: 12
        bottomPadding: 12
        color: "black"
        placeholderTextColor: page.colors.placeholderText
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
        background: Rectangle {
            implicitHeight: 52
            radius: 10
            color: Qt.rgba(1, 1, 1, 0.92)
            border.color: parent.activeFocus ? page.colors.primary : page.colors.fieldOutline
            border.width: parent.activeFocus ? 2 : 1
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        anchors.bottomMargin: footerText.height + 8
        contentWidth: availableWidth

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 16

            Item { Layout.preferredHeight: Math.max(16, (scroll.height - form.implicitHeight - 160) / 2) }
            AppNameTextWidget { Layout.alignment: Qt.AlignHCenter }
            AppVersionTextWidget { Layout.alignment: Qt.AlignHCenter }

            ColumnLayout {
                id: form
                objectName: "loginForm"
                Layout.alignment: Qt.AlignHCenter
                // A layout fills its cell unless told not to.
                Layout.fillWidth: false
                Layout.preferredWidth: Math.min(400, scroll.availableWidth - 32)
                spacing: 12

                LoginField {
                    id: usernameField
                    objectName: "usernameField"
                    placeholderText: AppStrings.username
                    text: page.vm.username
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    onTextEdited: page.vm.setUsername(text)
                    onAccepted: page.vm.onLoginClicked()
                    MyIcon { name: "person"; color: page.colors.fieldOutline; x: 12; anchors.verticalCenter: parent.verticalCenter }
                }
                // A label's role is always static text: the alert is the item round it.
                Item {
                    objectName: "usernameError"
                    readonly property alias text: usernameErrorLabel.text
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                    visible: text !== ""
                    implicitWidth: usernameErrorLabel.implicitWidth
                    implicitHeight: usernameErrorLabel.implicitHeight
                    Label {
                        id: usernameErrorLabel
                        Accessible.ignored: true
                        text: page.vm.usernameError
                        textFormat: Text.PlainText
                        // On a container of its own: the background image is light in places.
                        color: page.colors.onErrorContainer
                        font: MyTheme.bodySmall
                        leftPadding: 8
                        rightPadding: 8
                        topPadding: 4
                        bottomPadding: 4
                        background: Rectangle { radius: 6; color: page.colors.errorContainer }
                    }
                }
                LoginField {
                    id: passwordField
                    objectName: "passwordField"
                    placeholderText: AppStrings.password
                    // Its name while the text is hidden (HiddenTextAccessible).
                    readonly property string hiddenTextName: placeholderText
                    text: page.vm.password
                    echoMode: page.vm.passwordVisible ? TextInput.Normal : TextInput.Password
                    rightPadding: 48
                    onTextEdited: page.vm.setPassword(text)
                    onAccepted: page.vm.onLoginClicked()
                    MyIcon { name: "lock"; color: page.colors.fieldOutline; x: 12; anchors.verticalCenter: parent.verticalCenter }
                    IconButton {
                        objectName: "passwordVisibilityButton"
                        toolTipText: page.vm.passwordVisible ? AppStrings.hidePassword : AppStrings.showPassword
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        contentItem: MyIcon {
                            name: page.vm.passwordVisible ? "visibility_off" : "visibility"
                            color: page.colors.fieldOutline
                        }
                        onClicked: page.vm.togglePasswordVisibility()
                    }
                }
                AppButton {
                    objectName: "loginButton"
                    Layout.fillWidth: true
                    scheme: page.colors
                    text: AppStrings.login
                    highlighted: true
                    enabled: !page.vm.isLoading
                    onClicked: page.vm.onLoginClicked()
                }
                // Keeps its height when empty, so the layout does not jump.
                Item {
                    objectName: "loginStatusArea"
                    Layout.fillWidth: true
                    Layout.minimumHeight: 84
                    implicitHeight: Math.max(84, errorBox.implicitHeight)
                    SpinningLines {
                        objectName: "loginProgress"
                        anchors.centerIn: parent
                        visible: page.vm.isLoading
                    }
                    ErrorBoxWidget {
                        id: errorBox
                        objectName: "loginMessage"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        colors: page.colors
                        message: page.vm.isLoading ? "" : page.vm.message
                    }
                }
            }
            Item { Layout.fillHeight: true }
        }
    }

    Text {
        id: footerText
        objectName: "rightsNotice"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        text: AppStrings.rightsNotice
        textFormat: Text.PlainText
        font: MyTheme.bodySmall
        color: "white"
    }
}
