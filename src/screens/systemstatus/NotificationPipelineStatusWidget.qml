import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The road of a notification from its source to this device, top to bottom:
// six stations, and between them links that carry a red cross while the
// service they stand for is disconnected. `disconnectedServices` holds the
// services' member names.
Item {
    id: widget

    property var disconnectedServices: []

    // Station label, and the service whose outage breaks the link below it
    // ("" for never: no pipeline service stands for the source systems).
    readonly property var _stations: [
        [AppStrings.pipelineYourDevice, "mqtt"],
        [AppStrings.pipelineMqttBroker, "notificationservice"],
        [AppStrings.pipelineNotificationService, "nats"],
        [AppStrings.pipelineNats, "unifiedconsumer"],
        [AppStrings.pipelineNotificationConsumer, ""],
        [AppStrings.pipelineSourceSystem, ""]
    ]

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.implicitHeight + 32)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Rectangle {
            id: card
            objectName: "pipelineCard"
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(16, (parent.height - height) / 2)
            width: Math.min(360, widget.width - 32)
            implicitWidth: column.implicitWidth + 48
            implicitHeight: column.implicitHeight + 48
            height: implicitHeight
            radius: 12
            color: MyTheme.colors.surfaceContainerLow
            border.color: MyTheme.colors.outlineVariant

            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.margins: 24
                spacing: 0

                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.bottomMargin: 16
                    spacing: 6
                    MyIcon { name: "notifications_active"; size: 22 }
                    Label {
                        text: AppStrings.notificationPipeline
                        textFormat: Text.PlainText
                        font.family: MyTheme.bodyFamily
                        font.pixelSize: 16
                        color: MyTheme.colors.onSurface
                    }
                }
                Repeater {
                    model: widget._stations.length
                    delegate: ColumnLayout {
                        id: stop
                        required property int index
                        readonly property var station: widget._stations[index]
                        Layout.alignment: Qt.AlignHCenter
                        Layout.fillWidth: true
                        spacing: 0

                        Rectangle {
                            objectName: "pipelineStation" + stop.index
                            Layout.fillWidth: true
                            implicitHeight: stationLabel.implicitHeight + 20
                            radius: 8
                            color: MyTheme.colors.primaryContainer
                            Label {
                                id: stationLabel
                                anchors.centerIn: parent
                                width: Math.min(implicitWidth, parent.width - 16)
                                text: stop.station[0]
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: MyTheme.titleSmall
                                color: MyTheme.colors.onPrimaryContainer
                            }
                        }
                        Item {
                            objectName: "pipelineLink" + stop.index
                            visible: stop.index < widget._stations.length - 1
                            Layout.alignment: Qt.AlignHCenter
                            implicitWidth: 36
                            implicitHeight: 36
                            readonly property bool isDown: stop.station[1] !== ""
                                                           && widget.disconnectedServices.indexOf(stop.station[1]) >= 0
                            Rectangle {
                                anchors.centerIn: parent
                                width: 5
                                height: 36
                                color: MyTheme.colors.primaryContainer
                            }
                            MyIcon {
                                objectName: "pipelineCross" + stop.index
                                anchors.centerIn: parent
                                visible: parent.isDown
                                name: "close"
                                size: 36
                                color: "red"
                            }
                        }
                    }
                }
            }
        }
    }
}
