import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// One notification: its content, the latest-status line that opens the
// update history, and the actions the server offers. No app bar: a page of
// its own is left through Close.
Page {
    id: page
    objectName: "NotificationDetailsView"
    title: vm.content.title

    required property NotificationDetailsVM vm
    readonly property bool narrow: width < 600

    // Escape leaves a page of its own as Close does.
    focus: true
    Keys.onEscapePressed: event => {
        event.accepted = page.vm.showClose
        if (page.vm.showClose)
            page.vm.pressAction(NotificationDetailsVM.Close)
    }

    background: Rectangle { color: MyTheme.colors.surface }

    Frame {
        id: card
        objectName: "notificationDetailsCard"
        anchors.horizontalCenter: parent.horizontalCenter
        y: page.narrow ? 0 : 12
        width: Math.min(840, page.width - (page.narrow ? 0 : 24))
        height: Math.min(implicitHeight, page.height - (page.narrow ? 0 : 24))
        padding: 0
        topPadding: 0
        bottomPadding: 0
        leftPadding: 0
        rightPadding: 0
        background: Rectangle {
            color: MyTheme.colors.surfaceContainerLow
            radius: page.narrow ? 0 : 12
            border.width: page.narrow ? 0 : 1
            border.color: MyTheme.colors.outlineVariant
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            NotificationContentView {
                objectName: "notificationContent"
                Layout.fillWidth: true
                Layout.fillHeight: true
                // Gives up height first when space is short.
                Layout.minimumHeight: 0
                Layout.preferredHeight: implicitHeight
                vm: page.vm.content
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: 8
                spacing: 8

                ProgressBar {
                    objectName: "optionsProgress"
                    Layout.fillWidth: true
                    visible: !page.vm.optionsState.hasData && !page.vm.optionsState.hasError
                    indeterminate: true
                }
                NotificationLatestStatusWidget {
                    Layout.fillWidth: true
                    visible: page.vm.optionsState.hasData || page.vm.optionsState.hasError
                    vm: page.vm
                    onTapped: {
                        page.vm.onStatusLineTapped()
                        historySheet.open()
                    }
                }
                NotificationActionsView {
                    Layout.fillWidth: true
                    vm: page.vm
                }
            }
        }
    }

    ModalBottomSheet {
        id: historySheet
        objectName: "historySheet"
        title: AppStrings.viewHistory
        parent: Overlay.overlay
        readonly property ClosesWithItsPage _guard: ClosesWithItsPage { popup: historySheet; ownerPage: page }
        Loader {
            objectName: "historyLoader"
            // The sheet's view model lives while the sheet is open.
            active: historySheet.visible
            width: historySheet.availableWidth
            sourceComponent: NotificationHistoryDetailsView {
                notificationId: page.vm.notificationId
                // The sheet's content asks for 68 % of the window's height.
                implicitHeight: (historySheet.parent ? historySheet.parent.height : 600) * 0.68
            }
        }
    }
}
