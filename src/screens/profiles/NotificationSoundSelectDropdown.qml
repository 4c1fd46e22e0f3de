import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The ringtone chooser: the stored sounds, locked ones marked; a ringtone
// that is absent or not listed shows the default sound without changing it.
Item {
    id: dropdown

    // A sound id, or null for none.
    property var soundId: null
    signal soundChosen(int soundId)

    implicitWidth: Math.max(160, loader.implicitWidth)
    implicitHeight: loader.implicitHeight

    NotificationSoundListController { id: sounds }

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: !sounds.dataState.hasData ? noData
                         : sounds.sounds.length === 0 ? emptyList : list
    }
    Component {
        id: noData
        NoDataHandlerWidget {
            dataState: sounds.dataState
            isCompact: true
            retryAction: function () { sounds.refresh() }
        }
    }
    Component {
        id: emptyList
        Label {
            objectName: "noNotificationSounds"
            text: AppStrings.noNotificationSoundsAvailable
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: MyTheme.colors.onSurfaceVariant
        }
    }
    Component {
        id: list
        AppComboBox {
            id: select
            objectName: "ringtoneSelect"
            Accessible.name: AppStrings.settingLabelRingtone
            textRole: "name"
            valueRole: "id"
            implicitContentWidthPolicy: ComboBox.WidestTextWhenCompleted
            model: sounds.sounds
            currentIndex: indexOfValue(sounds.validatedSoundId(dropdown.soundId))
            onActivated: index => dropdown.soundChosen(model[index].id)
            delegate: ItemDelegate {
                id: option
                required property var modelData
                required property int index
                objectName: "sound_" + modelData.id
                width: select.width
                highlighted: select.highlightedIndex === index
                contentItem: RowLayout {
                    spacing: 8
                    MyIcon { visible: option.modelData.isLocked; name: "lock"; size: 16 }
                    Label {
                        Layout.fillWidth: true
                        text: option.modelData.name
                        textFormat: Text.PlainText
                        color: MyTheme.colors.onSurface
                    }
                }
            }
        }
    }
}
