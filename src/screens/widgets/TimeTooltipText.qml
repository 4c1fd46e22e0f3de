import QtQuick
import QtQuick.Controls
import Korimba

// A time as plain text with the full date and time in a tooltip: it opens
// after the pointer rests 200 ms on the text; opened by a touch it stays 3 s.
Label {
    id: label

    property string fullText
    property bool _openedByTouch: false

    textFormat: Text.PlainText
    elide: Text.ElideRight
    font: MyTheme.bodyMedium
    color: MyTheme.colors.onSurface

    HoverHandler {
        id: hover
        onHoveredChanged: {
            if (hovered) {
                label._openedByTouch = false
                tip.open()
            } else if (!label._openedByTouch) {
                tip.close()
            }
        }
    }
    TapHandler {
        acceptedDevices: PointerDevice.TouchScreen
        onTapped: {
            label._openedByTouch = true
            tip.open()
        }
    }
    PlainToolTip {
        id: tip
        objectName: "timeTooltip"
        text: label.fullText
        delay: label._openedByTouch ? 0 : 200
        timeout: label._openedByTouch ? 3000 : -1
        onClosed: label._openedByTouch = false
    }
}
