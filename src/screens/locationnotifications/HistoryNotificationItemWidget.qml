import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// One past notification of a location: its category icon, the title on one
// line and the time. A tap, or Enter or Space on the list's current row,
// opens its details.
Item {
    id: item
    objectName: "historyRow_" + notificationId

    required property string notificationId
    required property string notificationType
    required property string categoryId
    required property string title
    required property date time

    implicitHeight: card.implicitHeight + 8

    function open() {
        NavigationMgr.goToNotificationDetails(item.notificationId, item.notificationType)
    }
    Keys.onReturnPressed: open()
    Keys.onEnterPressed: open()
    Keys.onSpacePressed: open()
    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.onPressAction: open()

    Rectangle {
        id: card
        anchors.fill: parent
        anchors.margins: 4
        radius: 12
        color: MyTheme.colors.surfaceContainerHighest
        implicitHeight: row.implicitHeight + 20
        border.width: item.activeFocus ? 2 : 0
        border.color: MyTheme.colors.primary

        TapHandler {
            onTapped: item.open()
        }

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.margins: 10
            spacing: 12

            MyAnimatedNotificatonIcon {
                notificationId: item.notificationId
                categoryId: item.categoryId
                icon: Component {
                    MyNotificationIcon {
                        categoryId: item.categoryId
                        size: 26
                    }
                }
            }
            Label {
                objectName: "historyTitle"
                Layout.fillWidth: true
                text: item.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: MyTheme.bodyFamily
                font.pixelSize: 19
                color: MyTheme.colors.onSurface
            }
            TimeDisplayWidget {
                time: item.time
                textColor: Qt.rgba(MyTheme.colors.onSurface.r, MyTheme.colors.onSurface.g, MyTheme.colors.onSurface.b,
                                   200 / 255)
            }
        }
    }
}
