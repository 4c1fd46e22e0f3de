import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// The form of a new public announcement: title, message, Create.
Page {
    id: page
    objectName: "CreatePublicAnnouncementView"
    title: AppStrings.newAnnouncement

    required property CreatePublicAnnouncementVM vm
    // The form is what the page is opened for.
    readonly property Item focusStart: titleField

    readonly property bool _loading: vm.buttonState === CreatePublicAnnouncementVM.ButtonState.loading

    background: Rectangle { color: MyTheme.colors.surface }

    header: ToolBar {
        background: Rectangle { color: MyTheme.colors.surface }
        RowLayout {
            anchors.fill: parent
            BackButton {
                id: backButton
                objectName: "backButton"
                onClicked: NavigationMgr.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: AppStrings.newAnnouncement
            }
            // Balances the back button, so the title is centred.
            Item { implicitWidth: backButton.implicitWidth }
        }
    }

    // An outline border, in the primary colour while focused.
    component FieldBackground: Rectangle {
        property bool focused: false
        implicitHeight: 52
        radius: 4
        color: "transparent"
        border.color: focused ? MyTheme.colors.primary : MyTheme.colors.outline
        border.width: focused ? 2 : 1
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            x: (scroll.availableWidth - width) / 2
            width: Math.min(600, scroll.availableWidth - 32)
            spacing: 20

            Item { Layout.preferredHeight: 8 }
            MyIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "campaign"
                size: 40
                color: MyTheme.colors.primary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    text: AppStrings.announcementTitle
                    textFormat: Text.PlainText
                    font: MyTheme.labelLarge
                    color: MyTheme.colors.onSurfaceVariant
                }
                TextField {
                    id: titleField
                    objectName: "titleField"
                    Accessible.name: AppStrings.announcementTitle
                    Layout.fillWidth: true
                    text: page.vm.title
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 14
                    bottomPadding: 14
                    color: MyTheme.colors.onSurface
                    background: FieldBackground { focused: titleField.activeFocus }
                    onTextEdited: page.vm.setTitle(text)
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    text: AppStrings.announcementMessage
                    textFormat: Text.PlainText
                    font: MyTheme.labelLarge
                    color: MyTheme.colors.onSurfaceVariant
                }
                ScrollView {
                    Layout.fillWidth: true
                    // Up to four lines, then it scrolls.
                    Layout.preferredHeight: Math.min(messageField.implicitHeight,
                                                     messageField.topPadding + messageField.bottomPadding
                                                     + 4 * fontMetrics.lineSpacing)
                    TextArea {
                        id: messageField
                        objectName: "messageField"
                        Accessible.name: AppStrings.announcementMessage
                        text: page.vm.message
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        padding: 12
                        topPadding: 14
                        bottomPadding: 14
                        color: MyTheme.colors.onSurface
                        background: FieldBackground { focused: messageField.activeFocus }
                        onTextChanged: if (text !== page.vm.message) page.vm.setMessage(text)
                        // Tab moves on, as in the other fields, rather than typing a tab.
                        Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                        Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    }
                }
                FontMetrics {
                    id: fontMetrics
                    font: messageField.font
                }
            }
            Button {
                id: createButton
                objectName: "createAnnouncementButton"
                Accessible.name: AppStrings.createButton
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: 140
                Layout.minimumHeight: 52
                enabled: page.vm.buttonState === CreatePublicAnnouncementVM.ButtonState.enabled
                background: Rectangle {
                    implicitHeight: 52
                    radius: 26
                    color: createButton.enabled ? (createButton.down ? Qt.darker(MyTheme.colors.primary, 1.15) : MyTheme.colors.primary)
                                                : Qt.rgba(MyTheme.colors.onSurface.r, MyTheme.colors.onSurface.g,
                                                          MyTheme.colors.onSurface.b, 0.12)
                }
                contentItem: RowLayout {
                    spacing: 8
                    opacity: createButton.enabled || page._loading ? 1 : 0.38
                    Item {
                        Layout.alignment: Qt.AlignVCenter
                        implicitWidth: 28
                        implicitHeight: 28
                        MyIcon {
                            objectName: "createAnnouncementIcon"
                            anchors.fill: parent
                            visible: !page._loading
                            name: "add"
                            size: 28
                            color: createButton.enabled ? MyTheme.colors.onPrimary : MyTheme.colors.onSurface
                        }
                        SizedLoadingIndicator {
                            objectName: "createAnnouncementProgress"
                            anchors.fill: parent
                            visible: page._loading
                            size: 28
                        }
                    }
                    Label {
                        text: AppStrings.createButton
                        textFormat: Text.PlainText
                        font.family: MyTheme.bodyFamily
                        font.pixelSize: 17
                        color: createButton.enabled ? MyTheme.colors.onPrimary : MyTheme.colors.onSurface
                    }
                }
                onClicked: page.vm.onCreateClicked()
            }
            Item { Layout.preferredHeight: 16 }
        }
    }
}
