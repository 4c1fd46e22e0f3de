import QtQuick
import Korimba

// A time as "5 minutes ago", kept current by the shared 5-second tick.
TimeTooltipText {
    property alias time: controller.time

    objectName: "relativeTimeText"
    text: controller.text
    fullText: controller.fullText

    RelativeTimeDisplayController {
        id: controller
    }
}
