import QtQuick
import QtQuick.Controls
import Korimba

// The location list of the configuration area: the topology list in
// configuration mode, centred and at most 840 wide.
AdaptiveConfigScaffold {
    objectName: "LocationSelectConfigView"
    title: AppStrings.locationNotificationSettings
    centerTitle: true

    body: Item {
        // Stands in for the topology list until that screen is built.
        Item {
            objectName: "locationList"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 840)
            height: parent.height
            Label {
                objectName: "placeholderTitle"
                anchors.centerIn: parent
                text: "MyTopologyView"
                textFormat: Text.PlainText
                font: MyTheme.headlineSmall
                color: MyTheme.colors.onSurfaceVariant
            }
        }
    }
}
