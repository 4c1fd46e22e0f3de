import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// Plays one sound held in memory: play, pause and stop, a position slider
// and the elapsed and total time, and below them why the sound does not play
// when it does not. One source for the widget's life.
ColumnLayout {
    id: widget

    property alias source: player.source
    readonly property alias player: player

    spacing: 4

    SoundPlayerController { id: player }

    component PlayerButton: IconButton {
        id: button
        property string iconName
        implicitWidth: 48
        implicitHeight: 48
        contentItem: MyIcon {
            name: button.iconName
            size: 36
            color: button.enabled ? MyTheme.colors.tertiary : MyTheme.colors.outline
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 4
        PlayerButton { objectName: "playButton"; iconName: "play_arrow"; toolTipText: AppStrings.play; enabled: player.canPlay; onClicked: player.play() }
        PlayerButton { objectName: "pauseButton"; iconName: "pause"; toolTipText: AppStrings.pause; enabled: player.canPause; onClicked: player.pause() }
        PlayerButton { objectName: "stopButton"; iconName: "stop"; toolTipText: AppStrings.stop; enabled: player.canStop; onClicked: player.stop() }
    }
    Slider {
        objectName: "positionSlider"
        Accessible.name: AppStrings.soundPosition
        Layout.fillWidth: true
        from: 0
        to: 1
        value: player.sliderValue
        onMoved: player.seek(value)
    }
    Label {
        objectName: "timeText"
        Layout.alignment: Qt.AlignHCenter
        text: player.timeText
        textFormat: Text.PlainText
        font.pixelSize: 16
        color: MyTheme.colors.onSurface
    }
    Label {
        objectName: "soundPlayerError"
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: widget.width
        visible: player.errorText !== ""
        text: player.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: MyTheme.colors.error
    }
}
