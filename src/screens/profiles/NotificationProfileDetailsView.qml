import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// One notification profile: the name with its rename, the delete action, the
// roles panel (at the left of a wide window, above the matrix otherwise) and
// the escalation matrix.
Page {
    id: page
    objectName: "NotificationProfileDetailsView"
    title: vm.name

    required property NotificationProfileDetailsVM vm

    readonly property bool wide: width >= 1200 && height / width < 1.2

    background: Rectangle { color: MyTheme.colors.surface }

    header: ToolBar {
        implicitHeight: 56
        background: Rectangle { color: MyTheme.colors.surface }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 8
            spacing: 4
            BackButton {
                objectName: "backButton"
                onClicked: NavigationMgr.goBack()
            }
            // The profile's name, renamed in place.
            Item {
                id: title
                Layout.fillWidth: true
                Layout.fillHeight: true
                property bool saving: false
                property string lastText: ""

                Connections {
                    target: page.vm
                    function onProfileNameSaved() { title.saving = false }
                }
                RowLayout {
                    anchors.fill: parent
                    visible: !page.vm.isEditing
                    spacing: 4
                    Label {
                        id: nameLabel
                        objectName: "profileName"
                        Layout.maximumWidth: title.width - 48
                        text: page.vm.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: MyTheme.titleLarge
                        color: MyTheme.colors.onSurface
                        onTextChanged: if (!page.vm.isEditing) title.lastText = nameLabel.text
                    }
                    IconButton {
                        objectName: "profileNameEditField"
                        toolTipText: AppStrings.edit
                        contentItem: MyIcon { name: "edit"; size: 20 }
                        onClicked: {
                            title.lastText = page.vm.name
                            page.vm.editProfileName()
                        }
                    }
                    Item { Layout.fillWidth: true }
                }
                RowLayout {
                    anchors.fill: parent
                    visible: page.vm.isEditing
                    spacing: 4
                    TextField {
                        id: nameField
                        objectName: "profileNameField"
                        Accessible.name: placeholderText
                        Layout.minimumWidth: 100
                        Layout.preferredWidth: Math.max(100, Math.min(title.width - 48, contentWidth + leftPadding + rightPadding + 8))
                        placeholderText: AppStrings.enterProfileName
                        enabled: !title.saving
                        onVisibleChanged: if (visible) { text = page.vm.name; forceActiveFocus() }
                        onTextEdited: title.lastText = text
                        onAccepted: { title.saving = true; page.vm.saveProfileNameFromScreen(text) }
                    }
                    IconButton {
                        objectName: "profileNameSaveButton"
                        toolTipText: AppStrings.save
                        enabled: !title.saving
                        contentItem: Item {
                            implicitWidth: 24
                            implicitHeight: 24
                            MyIcon { anchors.centerIn: parent; visible: !title.saving; name: "save"; size: 22 }
                            SizedLoadingIndicator { anchors.centerIn: parent; visible: title.saving; size: 22; strokeWidth: 3 }
                        }
                        onClicked: { title.saving = true; page.vm.saveProfileNameFromScreen(title.lastText) }
                    }
                    Item { Layout.fillWidth: true }
                }
            }
            IconButton {
                objectName: "deleteProfileButton"
                toolTipText: AppStrings.deleteProfileTitle
                contentItem: MyIcon { name: "delete_forever"; color: MyTheme.colors.error }
                onClicked: page.vm.showDeleteConfirmation()
            }
        }
    }

    GridLayout {
        anchors.fill: parent
        columns: page.wide ? 2 : 1
        rowSpacing: 4
        columnSpacing: 4

        NotificationProfileAbstractRolesWidget {
            id: rolesPanel
            profileId: page.vm.profileId
            vertical: page.wide
            pullAction: function () { page.vm.reload() }
            Layout.fillHeight: page.wide
            Layout.fillWidth: !page.wide
            Layout.preferredWidth: page.wide ? 160 : -1
            Layout.minimumWidth: page.wide ? 60 : 0
            Layout.maximumWidth: page.wide ? 160 : 100000
            Layout.preferredHeight: page.wide ? -1 : 54 + rolesPanel.barRoom
        }
        CategoryEscalationMatrixWidget {
            vm: page.vm
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
