import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Korimba

// The notification profiles: open one, select some to export, create a new
// one or import from a file through the add button's options.
AdaptiveConfigScaffold {
    id: screen
    objectName: "AllNotificationProfilesConfigView"

    required property AllNotificationProfilesConfigVM vm
    property bool isDialOpen: false
    // Create, import and export run one at a time.
    readonly property bool flowRuns: vm.isBusy || vm.isExporting

    title: AppStrings.notificationProfiles
    centerTitle: true

    actions: [
        IconButton {
            objectName: "exportProfilesButton"
            visible: screen.vm.selectedCount > 0
            enabled: !screen.flowRuns
            toolTipText: screen.vm.selectedCount === 1 ? AppStrings.exportProfile : AppStrings.exportProfiles
            contentItem: Item {
                implicitWidth: 24
                implicitHeight: 24
                MyIcon { anchors.centerIn: parent; visible: !screen.vm.isExporting; name: "upload_file" }
                SizedLoadingIndicator { anchors.centerIn: parent; visible: screen.vm.isExporting; size: 22; strokeWidth: 3 }
            }
            onClicked: screen.vm.exportFromScreen()
        }
    ]

    body: Item {
        NoDataHandlerWidget {
            anchors.fill: parent
            visible: !screen.vm.dataState.hasData
            dataState: screen.vm.dataState
            retryAction: function () { screen.vm.refresh() }
        }
        Label {
            objectName: "noProfilesText"
            anchors.centerIn: parent
            visible: screen.vm.dataState.hasData && screen.vm.profileList.count === 0
            text: AppStrings.noNotificationProfilesAvailable
            textFormat: Text.PlainText
            color: MyTheme.colors.onSurfaceVariant
        }
        // The profiles; pulled down past its top, it reloads them.
        RowListView {
            id: profileList
            objectName: "notificationProfilesList"
            Accessible.name: AppStrings.notificationProfiles
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 840)
            visible: screen.vm.dataState.hasData
            topMargin: 8
            bottomMargin: 88
            spacing: 6
            clip: true
            model: screen.vm.profileList
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: if (contentY < -80) screen.vm.refresh()
            add: Transition { NumberAnimation { property: "scale"; from: 0; to: 1; duration: 150 } }
            remove: Transition { NumberAnimation { property: "scale"; to: 0; duration: 150 } }
            // One profile.
            delegate: ItemDelegate {
                id: row
                required property string profileId
                required property string name
                required property bool selected
                objectName: "profile_" + profileId
                width: profileList.width - 16
                x: 8
                height: 56
                background: Rectangle {
                    radius: 12
                    color: row.selected ? MyTheme.colors.tertiaryContainer : MyTheme.colors.surfaceContainerLow
                    border.width: 1
                    border.color: MyTheme.colors.outlineVariant
                }
                contentItem: Label {
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                    font: MyTheme.bodyLarge
                    color: row.selected ? MyTheme.colors.onTertiaryContainer : MyTheme.colors.onSurface
                }
                onClicked: screen.vm.tapProfile(row.profileId)
                onPressAndHold: screen.vm.toggleSelect(row.profileId)
                // Enter as a tap; Ctrl+Space, as in a list of the desktop,
                // selects as a long press does.
                Keys.onReturnPressed: screen.vm.tapProfile(row.profileId)
                Keys.onEnterPressed: screen.vm.tapProfile(row.profileId)
                Keys.onSpacePressed: event => {
                    if (event.modifiers & Qt.ControlModifier)
                        screen.vm.toggleSelect(row.profileId)
                    else
                        screen.vm.tapProfile(row.profileId)
                }
                Accessible.role: Accessible.ListItem
                Accessible.name: row.name
                Accessible.selectable: true
                Accessible.selected: row.selected
                FocusRing { shown: row.activeFocus; inset: 0; radius: 12 }
            }
        }
    }

    floatingActionButton: Column {
        id: fab
        spacing: 12
        Repeater {
            model: screen.isDialOpen && !screen.flowRuns ? [
                { key: "createNewNotificationProfileOption", text: AppStrings.newProfileOption, icon: "add" },
                { key: "importNotificationProfilesOption", text: AppStrings.importProfilesOption, icon: "file_download" }
            ] : []
            delegate: Button {
                id: option
                required property var modelData
                objectName: modelData.key
                text: modelData.text
                Accessible.name: text
                anchors.right: parent.right
                background: Rectangle {
                    implicitHeight: 44
                    radius: 16
                    color: MyTheme.colors.secondaryContainer
                }
                contentItem: RowLayout {
                    spacing: 8
                    MyIcon { name: option.modelData.icon; color: MyTheme.colors.onSecondaryContainer }
                    Label { text: option.text; textFormat: Text.PlainText; color: MyTheme.colors.onSecondaryContainer }
                }
                onClicked: {
                    // Closing the button destroys this option, and with it
                    // its context: read what is needed first.
                    const key = modelData.key
                    const vm = screen.vm
                    screen.isDialOpen = false
                    if (key === "createNewNotificationProfileOption")
                        vm.createFromScreen()
                    else
                        vm.importFromScreen()
                }
            }
        }
        Button {
            id: addButton
            objectName: "addNotificationProfileFAB"
            Accessible.name: screen.isDialOpen ? AppStrings.close : AppStrings.addProfile
            anchors.right: parent.right
            height: 56
            leftPadding: 16
            rightPadding: 20
            background: Rectangle {
                radius: 16
                color: MyTheme.colors.primaryContainer
                border.width: 1
                border.color: MyTheme.colors.outlineVariant
            }
            onClicked: if (!screen.flowRuns) screen.isDialOpen = !screen.isDialOpen
            contentItem: RowLayout {
                spacing: 8
                SizedLoadingIndicator { visible: screen.vm.isBusy; size: 20; strokeWidth: 3 }
                MyIcon {
                    visible: !screen.vm.isBusy
                    name: screen.isDialOpen ? "close" : "add"
                    color: MyTheme.colors.onPrimaryContainer
                }
                Label {
                    text: screen.isDialOpen ? AppStrings.close : AppStrings.addProfile
                    textFormat: Text.PlainText
                    font: MyTheme.labelLarge
                    color: MyTheme.colors.onPrimaryContainer
                }
            }
            SequentialAnimation {
                id: pulse
                NumberAnimation { target: addButton; property: "scale"; from: 1.0; to: 1.16; duration: 450; easing.type: Easing.InQuad }
                NumberAnimation { target: addButton; property: "scale"; to: 1.0; duration: 450 }
            }
        }
    }

    Connections {
        target: screen.vm
        function onAnimateProfileButton() { if (!pulse.running) pulse.start() }
        function onSaveFileRequested(folder) {
            saveDialog.currentFolder = folder
            saveDialog.selectedFile = folder + "/exported_profiles.json"
            saveDialog.open()
        }
        function onOpenFileRequested(folder) {
            openDialog.currentFolder = folder
            openDialog.open()
        }
    }
    FileDialog {
        id: saveDialog
        objectName: "exportFileDialog"
        fileMode: FileDialog.SaveFile
        acceptLabel: AppStrings.save
        // The view model asks before a file is replaced: the style's own
        // dialog never does, and a desktop's would ask a second time.
        options: FileDialog.DontConfirmOverwrite
        nameFilters: ["JSON (*.json)"]
        defaultSuffix: "json"
        modality: Qt.ApplicationModal
        onVisibleChanged: if (visible) QtFileDialogs.mendOpenDialogs(screen)
        onAccepted: screen.vm.savePathChosen(selectedFile)
        onRejected: screen.vm.savePathChosen("")
    }
    FileDialog {
        id: openDialog
        objectName: "importFileDialog"
        fileMode: FileDialog.OpenFile
        nameFilters: ["JSON (*.json)"]
        modality: Qt.ApplicationModal
        onVisibleChanged: if (visible) QtFileDialogs.mendOpenDialogs(screen)
        onAccepted: screen.vm.openPathChosen(selectedFile)
        onRejected: screen.vm.openPathChosen("")
    }
}
