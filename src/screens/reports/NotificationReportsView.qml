import QtQuick
import Korimba

// Placeholder until the screen is built.
PlaceholderPage {
    objectName: "NotificationReportsView"
    screen: "NotificationReportsView"
}
