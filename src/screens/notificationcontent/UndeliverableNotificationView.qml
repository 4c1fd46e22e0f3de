import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// A notice that another notification was not delivered: the badge and
// title, the reason, and, framed, the content of the notification that was
// not delivered (not again inside a nested notice).
Item {
    id: view
    objectName: "undeliverableNotificationView"

    required property NotificationContentVM vm
    property bool nested: false

    // An item, not a layout: a layout would overwrite this with its own.
    implicitHeight: topRow.implicitHeight + reason.implicitHeight + (frame.visible ? frame.Layout.preferredHeight + 24 : 0) + 30

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        RowLayout {
            id: topRow
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.bottomMargin: 0
            spacing: 10
            Rectangle {
                implicitWidth: badge.implicitWidth + 16
                implicitHeight: badge.implicitHeight + 8
                radius: 8
                color: "transparent"
                border.width: 2
                border.color: MyTheme.colors.error
                RowLayout {
                    id: badge
                    anchors.centerIn: parent
                    spacing: 4
                    MyIcon { name: "cancel_schedule_send"; color: MyTheme.colors.error }
                    Label {
                        objectName: "undeliverableBadgeText"
                        text: AppStrings.notificationUndeliverable
                        textFormat: Text.PlainText
                        font: MyTheme.labelLarge
                        color: MyTheme.colors.error
                    }
                }
            }
            Label {
                objectName: "notificationTitle"
                Layout.fillWidth: true
                text: view.vm.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: MyTheme.titleLarge
                color: MyTheme.colors.onSurface
            }
        }
        Label {
            id: reason
            objectName: "undeliveredReason"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            text: view.vm.undeliveredReason
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: MyTheme.bodyLarge
            color: MyTheme.colors.onSurface
        }
        Rectangle {
            id: frame
            objectName: "undeliveredContentFrame"
            visible: !view.nested
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 120
            Layout.preferredHeight: Math.max(120, innerContent.implicitHeight + 6)
            Layout.margins: 12
            color: "transparent"
            border.width: 3
            border.color: MyTheme.colors.tertiaryContainer

            Loader {
                id: innerContent
                    anchors.fill: parent
                anchors.margins: 3
                active: !view.nested
                sourceComponent: Item {
                    implicitHeight: inner.implicitHeight
                    NotificationContentVM {
                        id: innerVm
                        notificationId: view.vm.undeliveredNotificationId
                        notificationType: view.vm.undeliveredNotificationType
                    }
                    Loader {
                        id: inner
                        objectName: "undeliveredContent"
                        anchors.fill: parent
                        // By URL: the content view holds this view in turn.
                        Component.onCompleted: setSource("NotificationContentView.qml", { vm: innerVm, nested: true })
                    }
                }
            }
        }
    }
}
