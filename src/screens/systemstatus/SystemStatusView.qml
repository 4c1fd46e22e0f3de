import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The notification pipeline's status, live: a cross on each link that is down.
Page {
    id: page
    objectName: "SystemStatusView"
    title: AppStrings.systemStatus

    required property SystemStatusViewVM vm

    background: Rectangle { color: MyTheme.colors.surface }

    header: ToolBar {
        background: Rectangle { color: MyTheme.colors.surface }
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "backButton"
                onClicked: NavigationMgr.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                text: AppStrings.systemStatus
            }
        }
    }

    NoDataHandlerWidget {
        anchors.centerIn: parent
        visible: !page.vm.state.hasData
        dataState: page.vm.state
    }
    NotificationPipelineStatusWidget {
        objectName: "pipelineStatus"
        anchors.fill: parent
        visible: page.vm.state.hasData
        disconnectedServices: page.vm.disconnectedServices
    }
}
