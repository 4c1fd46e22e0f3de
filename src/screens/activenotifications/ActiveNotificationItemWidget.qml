import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// One notification of a list: its moving category icon with the state badge,
// the title with the location and patient below it, and the time. A tap
// opens the notification's details.
Rectangle {
    id: row
    objectName: "notificationRow_" + notificationId

    property string notificationId
    property string notificationType
    property string categoryId
    property string title
    property date time
    property string locationName
    property int locationType
    property string patientName
    property bool showLocationDetails: true
    // "accepted", "undeliverable" or empty.
    property string badge
    property color badgeColor: "transparent"

    radius: 12
    color: MyTheme.colors.surfaceContainerHighest
    implicitHeight: content.implicitHeight + 20

    TapHandler {
        onTapped: NavigationMgr.goToNotificationDetails(row.notificationId, row.notificationType)
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 10
        spacing: 12

        MyAnimatedNotificatonIcon {
            Layout.alignment: Qt.AlignVCenter
            notificationId: row.notificationId
            categoryId: row.categoryId
            icon: Component {
                Item {
                    implicitWidth: 32
                    implicitHeight: 32
                    MyNotificationIcon {
                        anchors.centerIn: parent
                        categoryId: row.categoryId
                        size: 28
                    }
                    MyIcon {
                        objectName: "stateBadge"
                        visible: row.badge !== ""
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.rightMargin: -4
                        anchors.bottomMargin: -4
                        name: row.badge === "accepted" ? "check_circle_outline" : "cancel_schedule_send"
                        size: 14
                        color: row.badgeColor
                    }
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "notificationTitle"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: MyTheme.titleMedium
                color: MyTheme.colors.onSurface
            }
            // The location label as wide as its name allows, the patient beside it.
            Item {
                id: locationRow
                visible: row.showLocationDetails
                Layout.fillWidth: true
                implicitHeight: location.implicitHeight

                // The patient's width from its name: a label's own implicit
                // width is worked out when first read, which re-ran this
                // binding while it ran (a binding loop on the first layout).
                TextMetrics {
                    id: patientMetrics
                    font: patient.font
                    text: row.patientName
                }
                LocationLabelWidget {
                    id: location
                    width: Math.max(0, Math.min(implicitWidth, locationRow.width
                        - (patient.visible ? Math.min(Math.ceil(patientMetrics.advanceWidth) + 1, locationRow.width / 2) + 8 : 0)))
                    locationType: row.locationType
                    name: row.locationName
                    fontSize: 14
                    iconSize: 16
                }
                Label {
                    id: patient
                    objectName: "patientName"
                    visible: row.patientName !== ""
                    anchors.left: location.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.verticalCenter: location.verticalCenter
                    text: row.patientName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: MyTheme.bodyMedium
                    color: MyTheme.colors.onSurfaceVariant
                }
            }
        }
        TimeDisplayWidget {
            Layout.alignment: Qt.AlignVCenter
            time: row.time
            textColor: Qt.rgba(MyTheme.colors.onSurface.r, MyTheme.colors.onSurface.g, MyTheme.colors.onSurface.b, 200 / 255)
        }
    }
}
