import QtQuick
import QtQuick.Controls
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
    // The row the keyboard is on: ringed, as a focused control is.
    property bool keyboardCurrent: false

    // What a screen reader says of the row: the title, its state, the
    // location and the patient.
    readonly property string spokenName: _spoken([
        title,
        badge === "accepted" ? AppStrings.notificationRowAccepted
            : badge === "undeliverable" ? AppStrings.notificationUndeliverable : AppStrings.awaitingResponse,
        showLocationDetails ? locationName : "",
        showLocationDetails ? patientName : ""
    ])
    function _spoken(parts) {
        const said = []
        for (const part of parts) {
            if (part.trim() !== "")
                said.push(part)
        }
        return said.join(", ")
    }

    function open() {
        NavigationMgr.goToNotificationDetails(row.notificationId, row.notificationType)
    }

    radius: 12
    color: MyTheme.colors.surfaceContainerHighest
    border.width: keyboardCurrent || activeFocus ? 2 : 0
    border.color: MyTheme.colors.primary

    // Focused only as the current row of a list the keyboard is in.
    Keys.onReturnPressed: open()
    Keys.onEnterPressed: open()
    Keys.onSpacePressed: open()

    Accessible.role: Accessible.ListItem
    Accessible.name: spokenName
    Accessible.onPressAction: open()
    // From the texts as wrapped at the row's width, so a row has its final
    // height when built: the list places an arriving row, and slides the
    // rows below it, by that height, and does not place them again when the
    // row grows while those transitions run (as it did when a Layout wrapped
    // the title a polish later).
    implicitHeight: Math.max(categoryIcon.implicitHeight, timeDisplay.implicitHeight, texts.implicitHeight) + 20

    TapHandler {
        onTapped: row.open()
    }

    MyAnimatedNotificatonIcon {
        id: categoryIcon
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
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
    Item {
        id: texts
        anchors.left: categoryIcon.right
        anchors.leftMargin: 12
        anchors.right: timeDisplay.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        implicitHeight: titleLabel.implicitHeight + (row.showLocationDetails ? 4 + locationRow.implicitHeight : 0)
        height: implicitHeight

        Label {
            id: titleLabel
            objectName: "notificationTitle"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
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
            anchors.top: titleLabel.bottom
            anchors.topMargin: 4
            anchors.left: parent.left
            anchors.right: parent.right
            implicitHeight: location.implicitHeight
            height: implicitHeight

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
        id: timeDisplay
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        time: row.time
        textColor: Qt.rgba(MyTheme.colors.onSurface.r, MyTheme.colors.onSurface.g, MyTheme.colors.onSurface.b, 200 / 255)
    }
}
