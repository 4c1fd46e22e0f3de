import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// "Lost connection to the notification service" at the top of the current
// screen while the flag is set; a tap opens the system status, "Dismiss"
// hides it until the flag goes false and true again.
Rectangle {
    id: banner
    objectName: "connectionBanner"

    property bool connectionLost: false
    property bool _dismissed: false

    onConnectionLostChanged: _dismissed = false

    // A screen reader announces it as it shows, as an alert.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: AppStrings.lostConnectionBanner

    visible: connectionLost && !_dismissed
    // A narrow window gives the text a second line rather than cutting it.
    height: Math.max(44, layout.implicitHeight + 8)
    color: MyTheme.colors.surfaceContainerHighest

    MouseArea {
        anchors.fill: parent
        onClicked: NavigationMgr.goToSystemStatus()
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 12

        MyIcon {
            name: "warning"
            color: MyTheme.colors.warning
        }
        Label {
            objectName: "connectionBannerText"
            Layout.fillWidth: true
            text: AppStrings.lostConnectionBanner
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: MyTheme.bodyMedium
            color: MyTheme.colors.onSurface
        }
        Button {
            objectName: "connectionBannerDismiss"
            flat: true
            text: AppStrings.dismiss
            onClicked: banner._dismissed = true
        }
    }
}
