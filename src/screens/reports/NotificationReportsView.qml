import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// Notifications per category: a pie chart with its total beside (or, on a
// narrow window, above) a legend.
AdaptiveConfigScaffold {
    id: screen
    objectName: "NotificationReportsView"

    required property NotificationReportsVM vm

    actions: [
        IconButton {
            objectName: "refreshReportButton"
            toolTipText: AppStrings.refresh
            enabled: !screen.vm.dataState.isLoading
            onClicked: screen.vm.onRefresh()
            contentItem: MyIcon {
                name: "refresh"
                color: MyTheme.colors.onSurface
                opacity: parent.enabled ? 1 : 0.38
            }
        }
    ]

    component Legend: ListView {
        id: legend
        property int touchedIndex: -1
        implicitWidth: 200 + 16
        implicitHeight: contentHeight + 16
        interactive: false
        topMargin: 8
        leftMargin: 8
        spacing: 1.5
        model: screen.vm.slices
        delegate: Component {
            RowLayout {
                required property var modelData
                required property int index
                readonly property bool touched: legend.touchedIndex === index
                width: 200
                spacing: 8
                Rectangle {
                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: parent.touched ? 24 : 20
                    implicitHeight: implicitWidth
                    radius: implicitWidth / 2
                    color: Qt.alpha(parent.modelData.color, 0.9)
                }
                Label {
                    Layout.fillWidth: true
                    text: parent.modelData.name
                    textFormat: Text.PlainText
                    maximumLineCount: 2
                    wrapMode: Text.WordWrap
                    elide: Text.ElideRight
                    font.pixelSize: parent.touched ? 20 : 16
                    color: MyTheme.colors.onSurface
                }
            }
        }
    }

    body: Item {
        NoDataHandlerWidget {
            anchors.fill: parent
            visible: !screen.vm.dataState.hasData
            dataState: screen.vm.dataState
            retryAction: () => screen.vm.onRefresh()
        }
        Label {
            objectName: "noReportDataText"
            anchors.centerIn: parent
            visible: screen.vm.dataState.hasData && screen.vm.slices.length === 0
            text: AppStrings.noReportData
            textFormat: Text.PlainText
            font: MyTheme.bodyLarge
            color: MyTheme.colors.onSurfaceVariant
        }
        Flickable {
            id: area
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 840)
            visible: screen.vm.dataState.hasData && screen.vm.slices.length > 0
            readonly property bool wide: (screen.Window.window ? screen.Window.window.width : width) >= 600
            contentWidth: width
            contentHeight: grid.implicitHeight
            clip: true
            GridLayout {
                id: grid
                width: area.width
                columns: area.wide ? 2 : 1
                CategoryPieChart {
                    id: pie
                    objectName: "reportPieChart"
                    Layout.fillWidth: true
                    Layout.preferredHeight: area.wide ? Math.max(implicitHeight, area.height) : 300
                    slices: screen.vm.slices
                    total: screen.vm.total
                    compact: count => screen.vm.compactCount(count)
                }
                Legend {
                    objectName: "reportLegend"
                    Layout.alignment: area.wide ? Qt.AlignVCenter : Qt.AlignHCenter
                    Layout.preferredWidth: implicitWidth
                    Layout.preferredHeight: implicitHeight
                    touchedIndex: pie.touchedIndex
                }
            }
        }
    }
}
