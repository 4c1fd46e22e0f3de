import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The notification's icon, title and time above its location and subtitle.
Rectangle {
    id: header
    objectName: "notificationHeader"

    property string notificationId
    property string categoryId
    property string title
    property string subtitle
    property string locationName
    property int locationType
    property date time

    color: Qt.rgba(MyTheme.colors.secondaryContainer.r, MyTheme.colors.secondaryContainer.g,
                   MyTheme.colors.secondaryContainer.b, 128 / 255)
    implicitHeight: column.implicitHeight + 16
    implicitWidth: column.implicitWidth + 16

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            MyAnimatedNotificatonIcon {
                notificationId: header.notificationId
                categoryId: header.categoryId
                icon: Component {
                    MyNotificationIcon { categoryId: header.categoryId; size: 32 }
                }
            }
            Label {
                objectName: "notificationTitle"
                Layout.fillWidth: true
                text: header.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: MyTheme.titleLarge
                color: MyTheme.colors.onSurface
            }
            TimeDisplayWidget {
                time: header.time
                textColor: MyTheme.colors.onSurfaceVariant
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            // The location's whole name whenever the row holds it, the
            // subtitle in what is left. Not a share of the column's width:
            // the column is first laid out at its own narrow implicit width
            // while the content view builds the header, and the row kept
            // the location at that share once the column had widened.
            LocationLabelWidget {
                Layout.maximumWidth: implicitWidth
                locationType: header.locationType
                name: header.locationName
            }
            Label {
                objectName: "notificationSubtitle"
                Layout.fillWidth: true
                // Grows into the room the location leaves, and never takes
                // the location's.
                Layout.preferredWidth: 0
                text: header.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: MyTheme.titleMedium
                color: MyTheme.colors.onSurface
            }
        }
    }
}
