import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The topology screen: a title by level and the topology list.
Page {
    id: page
    objectName: "MyTopologyView"
    title: titleKind === 1 ? AppStrings.facilityDashboard
           : titleKind === 2 ? AppStrings.unitDashboard : AppStrings.myEnterpriseOverview

    required property MyTopologyListVM vm
    // 0: the enterprise, 1: a facility, 2: a unit.
    property int titleKind: 0

    background: Rectangle { color: MyTheme.colors.surface }

    header: ToolBar {
        background: Rectangle { color: MyTheme.colors.surface }
        RowLayout {
            anchors.fill: parent
            spacing: 4
            BackButton {
                objectName: "backButton"
                onClicked: NavigationMgr.goBack()
            }
            AppBarTitle {
                objectName: "topologyTitle"
                Layout.fillWidth: true
                text: page.titleKind === 1 ? AppStrings.facilityDashboard
                    : page.titleKind === 2 ? AppStrings.unitDashboard : AppStrings.myEnterpriseOverview
            }
        }
    }

    MyTopologyListWidget {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 840)
        vm: page.vm
    }
}
