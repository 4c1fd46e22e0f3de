import QtQuick
import Korimba

// A point in time the way the user chose: relative and kept current, or
// absolute. Switches at once when the setting changes.
Item {
    id: display

    property date time
    property font textFont: MyTheme.bodyMedium
    property color textColor: MyTheme.colors.onSurface

    // The text's own size: a text given the width of a display not yet laid
    // out (0) elides itself to nothing and reports no width of its own.
    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    TimeDisplayController {
        id: setting
    }

    // Sized by its text: a loader filling a zero-sized parent would squeeze the
    // text's implicit width to nothing inside a layout.
    Loader {
        id: loader
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: setting.isRelativeTime ? relative : absolute
    }
    Component {
        id: relative
        RelativeTimeDisplayWidget {
            time: display.time
            font: display.textFont
            color: display.textColor
        }
    }
    Component {
        id: absolute
        AbsoluteTimeDisplayWidget {
            time: display.time
            font: display.textFont
            color: display.textColor
        }
    }
}
