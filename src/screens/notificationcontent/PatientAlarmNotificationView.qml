import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// A patient alarm: its text in the alarm's colour and a strip of the
// measured values that fades where more lies beyond an edge.
ContentHeaderAndBody {
    id: view
    objectName: "patientAlarmNotificationView"

    Label {
        objectName: "alarmText"
        Layout.fillWidth: true
        text: view.vm.alarmText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: MyTheme.bodyFamily
        font.pixelSize: 22
        font.weight: Font.Medium
        // The server's colour, made readable on the card.
        color: view.vm.alarmColor.valid ? MyTheme.readable(view.vm.alarmColor, MyTheme.colors.surfaceContainerLow)
                                        : MyTheme.colors.onSurface
    }
    Item {
        id: stripArea
        Layout.fillWidth: true
        Layout.preferredHeight: 90
        // The strip's count: the list itself is read once, by the strip.
        visible: strip.count > 0

        ListView {
            id: strip
            objectName: "numericStrip"
            Accessible.name: AppStrings.measuredValues
            anchors.fill: parent
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            model: view.vm.numericValues
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded; height: 4 }

            // A Tab stop, brought into view when reached (a long alarm text
            // can push it below the fold); the arrows scroll it by a tile,
            // and at its ends pass on (the full-screen view pages with them).
            activeFocusOnTab: true
            keyNavigationEnabled: false
            onActiveFocusChanged: if (activeFocus) view.reveal(stripArea)
            readonly property real _step: 96 + spacing
            readonly property real _end: originX + Math.max(0, contentWidth - width)
            function _scrollBy(by) {
                contentX = Math.max(originX, Math.min(_end, contentX + by))
            }
            Keys.onLeftPressed: event => {
                event.accepted = contentX > originX + 0.5
                if (event.accepted)
                    _scrollBy(-_step)
            }
            Keys.onRightPressed: event => {
                event.accepted = contentX < _end - 0.5
                if (event.accepted)
                    _scrollBy(_step)
            }
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Home)
                    contentX = originX
                else if (event.key === Qt.Key_End)
                    contentX = _end
                else
                    event.accepted = false
            }
            readonly property bool fadeLeft: contentX > originX
            readonly property bool fadeRight: contentWidth > width && contentX < originX + contentWidth - width - 1
            opacity: 188 / 255
            delegate: SingleNumericWidget {
                required property var modelData
                label: modelData.label
                low: modelData.low
                high: modelData.high
                value: modelData.value
                textColor: modelData.hasColor ? modelData.color : MyTheme.colors.onSurface
                isError: modelData.isError
                seenThrough: strip.opacity
                behind: MyTheme.colors.surfaceContainerLow
            }
        }
        Rectangle {
            objectName: "numericStripFocus"
            visible: strip.activeFocus
            anchors.fill: parent
            anchors.margins: -2
            color: "transparent"
            border.width: 2
            border.color: MyTheme.colors.primary
            radius: 4
        }
        // The fades: the page's colour over the strip's edges.
        Rectangle {
            objectName: "numericFadeLeft"
            visible: strip.fadeLeft
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
            width: parent.width * 0.05
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: MyTheme.colors.surfaceContainerLow }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Rectangle {
            objectName: "numericFadeRight"
            visible: strip.fadeRight
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            width: parent.width * 0.05
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: MyTheme.colors.surfaceContainerLow }
            }
        }
    }
}
