import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// One sound: its name (editable unless locked), the change of its file, its
// player, and its deletion.
AdaptiveConfigScaffold {
    id: screen
    objectName: "SoundViewerView"

    required property SoundViewerVM vm

    // Above the list in the branch: back to it.
    showBackButton: true

    readonly property bool _editable: vm.dataState.hasData && !vm.isLocked

    SoundFileDialog { id: fileDialog; vm: screen.vm }
    Connections {
        target: screen.vm
        function onFilePickRequested(folder) {
            fileDialog.currentFolder = folder
            fileDialog.open()
        }
    }

    actions: [
        IconButton {
            objectName: "deleteSoundButton"
            toolTipText: AppStrings.deleteSound
            visible: screen._editable
            enabled: !screen.vm.isDeletingSound
            onClicked: screen.vm.onDeleteClicked()
            contentItem: Item {
                implicitWidth: 24
                implicitHeight: 24
                MyIcon { anchors.centerIn: parent; visible: !screen.vm.isDeletingSound; name: "delete" }
                SizedLoadingIndicator { anchors.centerIn: parent; visible: screen.vm.isDeletingSound; size: 24 }
            }
        }
    ]

    body: Item {
        NoDataHandlerWidget {
            anchors.fill: parent
            visible: !screen.vm.dataState.hasData
            dataState: screen.vm.dataState
            retryAction: () => screen.vm.onRetry()
        }
        ScrollView {
            id: scroll
            anchors.fill: parent
            visible: screen.vm.dataState.hasData
            contentWidth: availableWidth

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 16

                Item { Layout.preferredHeight: 8 }
                Flow {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Math.min(scroll.availableWidth - 24,
                                                    nameField.width + (changeButton.visible ? changeButton.width + spacing : 0))
                    spacing: 16
                    EditableTextWithSaveWidget {
                        id: nameField
                        objectName: "soundNameField"
                        width: Math.min(320, scroll.availableWidth - 24)
                        controller: screen.vm.nameController
                        hint: AppStrings.soundNameHint
                        maxLength: 30
                        isEditable: screen._editable
                    }
                    Button {
                        id: changeButton
                        objectName: "changeSoundButton"
                        Accessible.name: AppStrings.changeSound
                        visible: screen._editable
                        enabled: !screen.vm.isReplacingSound
                        onClicked: screen.vm.onChangeSoundClicked()
                        background: Rectangle {
                            implicitHeight: 40
                            radius: 20
                            color: MyTheme.colors.secondaryContainer
                            opacity: changeButton.enabled ? 1 : 0.6
                        }
                        contentItem: RowLayout {
                            spacing: 8
                            Item {
                                implicitWidth: 24
                                implicitHeight: 24
                                MyIcon { visible: !screen.vm.isReplacingSound; name: "upload_file"; color: MyTheme.colors.onSecondaryContainer }
                                SizedLoadingIndicator { visible: screen.vm.isReplacingSound; size: 24 }
                            }
                            Label {
                                text: AppStrings.changeSound
                                textFormat: Text.PlainText
                                font: MyTheme.labelLarge
                                color: MyTheme.colors.onSecondaryContainer
                            }
                        }
                    }
                }
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Math.min(480, scroll.availableWidth - 24)
                    Layout.preferredHeight: playerLoader.implicitHeight + 24
                    radius: 12
                    color: "transparent"
                    border.color: MyTheme.colors.outlineVariant
                    border.width: 1
                    // A new audio source makes a new player.
                    Loader {
                        id: playerLoader
                        anchors.fill: parent
                        anchors.margins: 12
                        property int generation: screen.vm.audioGeneration
                        onGenerationChanged: { active = false; active = true }
                        sourceComponent: SoundPlayerWidget {
                            objectName: "soundPlayer"
                            source: screen.vm.audio
                        }
                    }
                }
                Item { Layout.preferredHeight: 16 }
            }
        }
    }
}
