import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// Who is signed in, the user's own settings, and the ways out: system
// status, the other area, log off.
Page {
    id: page
    objectName: "UserProfileView"
    title: AppStrings.profile

    required property UserProfileVM vm
    property bool isConfig: false

    background: Rectangle { color: MyTheme.colors.surface }

    // In the configuration area only: an app bar with the menu button while
    // the shell uses its drawer; none otherwise.
    header: ToolBar {
        visible: page.isConfig && menuButton.wanted
        background: Rectangle { color: MyTheme.colors.surface }
        ConfigMenuButton {
            id: menuButton
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    component TonalButton: Button {
        id: tonal
        property string iconName
        flat: false
        icon.width: 0
        contentItem: RowLayout {
            spacing: 8
            MyIcon { name: tonal.iconName; color: MyTheme.colors.onSecondaryContainer }
            Label {
                text: tonal.text
                textFormat: Text.PlainText
                font: MyTheme.labelLarge
                color: MyTheme.colors.onSecondaryContainer
            }
        }
        background: Rectangle {
            implicitHeight: 40
            radius: 20
            color: tonal.down ? Qt.darker(MyTheme.colors.secondaryContainer, 1.1) : MyTheme.colors.secondaryContainer
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 20

            Item { Layout.preferredHeight: Math.max(20, (scroll.height - items.implicitHeight) / 2) }
            ColumnLayout {
                id: items
                Layout.alignment: Qt.AlignHCenter
                spacing: 20

                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 12
                    MyIcon { name: "account_circle"; size: 64 }
                    Label {
                        objectName: "displayName"
                        text: page.vm.displayName
                        textFormat: Text.PlainText
                        font.family: MyTheme.displayFamily
                        font.pixelSize: 22
                        color: MyTheme.colors.onSurface
                    }
                }
                ThemeSelectWidget { Layout.alignment: Qt.AlignHCenter }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 12
                    Label {
                        text: AppStrings.timestamp + ":"
                        textFormat: Text.PlainText
                        font.family: MyTheme.bodyFamily
                        font.pixelSize: 18
                        color: MyTheme.colors.onSurface
                    }
                    Row {
                        objectName: "timestampSelect"
                        Repeater {
                            model: [{ key: "relativeButton", text: AppStrings.relative, value: true },
                                    { key: "absoluteButton", text: AppStrings.absolute, value: false }]
                            delegate: AppButton {
                                required property var modelData
                                objectName: modelData.key
                                text: modelData.text
                                // Follows the setting only; choosing the selected segment changes nothing.
                                checked: page.vm.isRelativeTime === modelData.value
                                // Container and text colours from the scheme: the style's
                                // highlighted text is white on the light primary of the dark theme.
                                Material.background: checked ? MyTheme.colors.secondaryContainer : MyTheme.colors.surfaceContainerHigh
                                Material.foreground: checked ? MyTheme.colors.onSecondaryContainer : MyTheme.colors.onSurface
                                onClicked: if (!checked) page.vm.changeRelativeTimeDisplay(modelData.value)
                            }
                        }
                    }
                }
                TonalButton {
                    objectName: "systemStatusButton"
                    Layout.alignment: Qt.AlignHCenter
                    iconName: "troubleshoot"
                    text: AppStrings.systemStatus
                    onClicked: NavigationMgr.goToSystemStatus()
                }
                TonalButton {
                    objectName: "switchAreaButton"
                    Layout.alignment: Qt.AlignHCenter
                    iconName: "swap_horiz"
                    text: page.isConfig ? AppStrings.switchToMainApp : AppStrings.switchToConfiguration
                    onClicked: NavigationMgr.goToUserProfile(!page.isConfig)
                }
                AppButton {
                    objectName: "logoutButton"
                    Layout.alignment: Qt.AlignHCenter
                    highlighted: true
                    text: AppStrings.logOff
                    contentItem: RowLayout {
                        spacing: 8
                        Item {
                            implicitWidth: 24
                            implicitHeight: 24
                            MyIcon {
                                objectName: "logoutIcon"
                                anchors.fill: parent
                                visible: !page.vm.isLoggingOff
                                name: "logout"
                                color: MyTheme.colors.onPrimary
                            }
                            SizedLoadingIndicator {
                                objectName: "logoutProgress"
                                // The button is filled with the accent colour.
                                Material.accent: MyTheme.colors.onPrimary
                                anchors.fill: parent
                                visible: page.vm.isLoggingOff
                                size: 24
                            }
                        }
                        Label {
                            text: AppStrings.logOff
                            textFormat: Text.PlainText
                            font: MyTheme.labelLarge
                            color: MyTheme.colors.onPrimary
                        }
                    }
                    onClicked: page.vm.onLogOffClicked()
                }
            }
            Item { Layout.fillHeight: true }
        }
    }
}
