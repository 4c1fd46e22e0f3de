import QtQuick
import Korimba

// A time as the time of day for recent times, else the date.
TimeTooltipText {
    property alias time: controller.time

    objectName: "absoluteTimeText"
    text: controller.text
    fullText: controller.fullText

    AbsoluteTimeDisplayController {
        id: controller
    }
}
