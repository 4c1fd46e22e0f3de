import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The server's notification sounds, locked ones marked, with the upload of a
// new one; a tap opens the sound.
AdaptiveConfigScaffold {
    id: screen
    objectName: "AllSoundsConfigView"

    required property AllSoundsConfigVM vm

    title: AppStrings.sounds
    centerTitle: true

    SoundFileDialog { id: fileDialog; vm: screen.vm }
    Connections {
        target: screen.vm
        function onFilePickRequested(folder) {
            fileDialog.currentFolder = folder
            fileDialog.open()
        }
    }

    floatingActionButton: Button {
        id: addButton
        objectName: "addSoundButton"
        Accessible.name: AppStrings.addSound
        enabled: !screen.vm.isAddingSound
        padding: 16
        background: Rectangle {
            implicitHeight: 56
            radius: 16
            color: MyTheme.colors.primaryContainer
            opacity: addButton.enabled ? 1 : 0.7
            border.width: 1
            border.color: Qt.alpha(MyTheme.colors.shadow, 0.12)
        }
        onClicked: screen.vm.onAddSoundClicked()
        contentItem: RowLayout {
            spacing: 12
            Item {
                implicitWidth: 24
                implicitHeight: 24
                MyIcon { visible: !screen.vm.isAddingSound; name: "add"; color: MyTheme.colors.onPrimaryContainer }
                SizedLoadingIndicator { objectName: "addSoundProgress"; visible: screen.vm.isAddingSound; size: 24 }
            }
            Label {
                text: AppStrings.addSound
                textFormat: Text.PlainText
                font: MyTheme.labelLarge
                color: MyTheme.colors.onPrimaryContainer
            }
        }
    }

    body: Item {
        NoDataHandlerWidget {
            anchors.fill: parent
            visible: !screen.vm.dataState.hasData
            dataState: screen.vm.dataState
            retryAction: () => screen.vm.onRefresh()
        }
        Label {
            objectName: "noSoundsText"
            anchors.centerIn: parent
            visible: screen.vm.isEmpty
            text: AppStrings.noNotificationSoundsAvailable
            textFormat: Text.PlainText
            font: MyTheme.bodyLarge
            color: MyTheme.colors.onSurfaceVariant
        }
        RowListView {
            id: list
            objectName: "soundList"
            Accessible.name: AppStrings.sounds
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 840)
            // Empty, it stays: the pull works around the text.
            visible: screen.vm.dataState.hasData
            clip: true
            spacing: 4
            topMargin: 8
            bottomMargin: 88
            model: screen.vm.sounds
            // Pull down to check the server for changed sounds.
            onDragEnded: if (contentY < -topMargin - 60) screen.vm.onRefresh()
            delegate: ItemDelegate {
                id: card
                required property int soundId
                required property string name
                required property bool isLocked
                objectName: "sound_" + soundId
                width: ListView.view.width - 24
                x: 12
                height: 56
                onClicked: screen.vm.onSoundClicked(soundId)
                Keys.onReturnPressed: screen.vm.onSoundClicked(soundId)
                Keys.onEnterPressed: screen.vm.onSoundClicked(soundId)
                Accessible.role: Accessible.ListItem
                Accessible.name: card.name
                Accessible.description: card.isLocked ? AppStrings.soundLocked : ""
                FocusRing { shown: card.activeFocus; inset: 0; radius: 12 }
                background: Rectangle {
                    radius: 12
                    color: card.down ? MyTheme.colors.surfaceContainerHighest : MyTheme.colors.surfaceContainer
                }
                contentItem: RowLayout {
                    spacing: 12
                    // The lock's place is kept on every row, so the names line up.
                    Item {
                        implicitWidth: 24
                        implicitHeight: 24
                        MyIcon {
                            objectName: "soundLock"
                            anchors.centerIn: parent
                            visible: card.isLocked
                            name: "lock"
                            color: MyTheme.colors.onSurfaceVariant
                        }
                    }
                    Label {
                        objectName: "soundName"
                        Layout.fillWidth: true
                        text: card.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: MyTheme.bodyLarge
                        color: MyTheme.colors.onSurface
                    }
                }
            }
        }
    }
}
