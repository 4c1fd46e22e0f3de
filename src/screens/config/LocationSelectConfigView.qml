import QtQuick
import QtQuick.Controls
import Korimba

// The location list of the configuration area: the topology list in
// configuration mode, centred and at most 840 wide.
AdaptiveConfigScaffold {
    id: view
    objectName: "LocationSelectConfigView"
    title: AppStrings.locationNotificationSettings
    centerTitle: true

    required property MyTopologyListVM vm

    body: Item {
        MyTopologyListWidget {
            objectName: "locationList"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 840)
            height: parent.height
            vm: view.vm
        }
    }
}
