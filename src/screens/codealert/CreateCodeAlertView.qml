import QtQuick
import Korimba

// Placeholder until the screen is built.
PlaceholderPage {
    objectName: "CreateCodeAlertView"
    screen: "CreateCodeAlertView"
}
