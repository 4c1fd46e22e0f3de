import QtQuick
import QtQuick.Controls
import Korimba

// The user's worklist, centred and at most 840 wide. It is always a main
// destination of the shell, never pushed, so it has no app bar.
Page {
    id: page
    objectName: "ActiveNotificationsView"
    title: AppStrings.notifications

    required property ActiveNotificationsVM vm

    background: Rectangle { color: MyTheme.colors.surface }

    NotificationsListWidget {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 8
        width: Math.min(parent.width - 16, 840)
        dataState: page.vm.dataState
        model: page.vm.items
        retryAction: () => page.vm.refresh()
    }
}
