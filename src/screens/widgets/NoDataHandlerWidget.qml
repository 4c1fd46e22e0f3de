import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// Stands in for data that is not there: progress while there is neither data
// nor error, the error with an optional retry button otherwise. `dataState`
// is a view model's qmlDataState; `retryAction` a function, or null for no
// retry button.
Item {
    id: handler

    property qmlDataState dataState
    property var retryAction: null
    property bool isCompact: false

    readonly property bool _hasRetry: typeof retryAction === "function"
    readonly property int _gap: isCompact ? 1 : 16

    implicitWidth: isCompact ? body.implicitWidth : Math.max(body.implicitWidth, 200)
    implicitHeight: isCompact ? body.implicitHeight : Math.max(body.implicitHeight, 120)

    NoDataHandlerController {
        id: controller
        state: handler.dataState
        isCompact: handler.isCompact
    }

    Loader {
        anchors.centerIn: parent
        active: controller.display === NoDataHandlerController.Progress
        sourceComponent: handler.isCompact ? compactProgress : fullProgress
    }
    Component {
        id: compactProgress
        SizedLoadingIndicator {
            objectName: "noDataProgress"
            size: 22
            strokeWidth: 3
        }
    }
    Component {
        id: fullProgress
        BusyIndicator {
            objectName: "noDataProgress"
            running: true
        }
    }

    Flickable {
        id: body
        anchors.fill: parent
        visible: controller.display === NoDataHandlerController.Error
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 2 * handler._gap)
        implicitWidth: column.implicitWidth + 2 * handler._gap
        implicitHeight: column.implicitHeight + 2 * handler._gap
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            anchors.centerIn: parent
            width: Math.max(0, body.width - 2 * handler._gap)
            spacing: handler._gap

            NetworkErrorVisualWidget {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: column.width
                visible: controller.showsNetworkVisual
                message: controller.message
                statusCode: handler.dataState.statusCode
            }
            Label {
                objectName: "noDataMessage"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: column.width
                visible: !controller.showsNetworkVisual
                text: controller.message
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font: handler.isCompact ? MyTheme.bodySmall : MyTheme.bodyLarge
                color: MyTheme.colors.onSurface
            }
            AppButton {
                objectName: "noDataRetryButton"
                Layout.alignment: Qt.AlignHCenter
                visible: handler._hasRetry
                padding: handler.isCompact ? 1 : 12
                Material.elevation: 0
                Material.background: MyTheme.colors.secondaryContainer
                Material.foreground: MyTheme.colors.onSecondaryContainer
                contentItem: Column {
                    spacing: 0
                    MyIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "refresh"
                        size: handler.isCompact ? 16 : 24
                        color: MyTheme.colors.onSecondaryContainer
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: AppStrings.retry
                        textFormat: Text.PlainText
                        font: MyTheme.labelLarge
                        color: MyTheme.colors.onSecondaryContainer
                    }
                }
                onClicked: {
                    // A function handed in through a var property.
                    const retry = handler.retryAction
                    retry()
                }
            }
        }
    }
}
