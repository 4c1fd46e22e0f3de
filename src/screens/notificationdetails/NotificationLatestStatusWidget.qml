import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The notification's latest status and the way to its history: one tap
// target.
ItemDelegate {
    id: line
    objectName: "notificationHistoryButton"

    required property NotificationDetailsVM vm
    signal tapped()

    readonly property int _case: vm.hasAcceptedBy ? 1
        : vm.acceptedCount > 0 ? 2
        : vm.isSpecificLocationRequired ? 3
        : !vm.isUndeliverable ? (vm.hasEscalationLevel && vm.escalationLevel >= 0 ? 4
                                 : vm.hasEscalationLevel && vm.escalationLevel === -1 ? 5 : 6)
        : 7

    readonly property string statusText: {
        switch (_case) {
        case 1: return AppStrings.notificationAcceptedBy
        case 2: return AppStrings.acceptedByUserCount(vm.acceptedCount)
        case 3: return AppStrings.viewStatusForSpecificLocation
        case 4: return AppStrings.escalationLevelLabel
        case 5: return AppStrings.notificationInactive
        case 6: return vm.errorText !== "" ? AppStrings.notificationStatusUnknown + ": " + vm.errorText
                                           : AppStrings.notificationStatusUnknown
        default: return AppStrings.notificationUndeliverable
        }
    }
    // What the line shows, then where it leads.
    Accessible.name: statusText + (_case === 1 && vm.acceptedBy !== "" ? ", " + vm.acceptedBy : "")
                     + (_case === 4 ? ", " + String(vm.escalationLevel + 1) : "") + ", " + AppStrings.viewHistory

    implicitHeight: Math.max(44, row.implicitHeight + 16)
    padding: 8
    onClicked: line.tapped()
    // A Tab stop, opened by Enter as by Space.
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: line.tapped()
    Keys.onEnterPressed: line.tapped()

    background: Rectangle {
        radius: 12
        color: Qt.rgba(MyTheme.colors.secondaryContainer.r, MyTheme.colors.secondaryContainer.g,
                       MyTheme.colors.secondaryContainer.b, 140 / 255)
        border.width: line.visualFocus ? 2 : 1
        border.color: line.visualFocus ? MyTheme.colors.primary : MyTheme.colors.outlineVariant
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: MyTheme.colors.onSurface
            opacity: line.down ? 0.12 : line.hovered ? 0.06 : 0
        }
    }

    contentItem: RowLayout {
        id: row
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            MyIcon {
                objectName: "latestStatusIcon"
                visible: line._case === 1 || line._case === 2 || line._case === 6 || line._case === 7
                name: line._case === 6 ? "error" : line._case === 7 ? "cancel_schedule_send" : "check_circle_outline"
                color: line._case === 6 ? MyTheme.colors.errorContainer
                     : line._case === 7 ? NotificationColors.endedError : NotificationColors.accepted
            }
            Label {
                objectName: "latestStatusText"
                Layout.fillWidth: line._case !== 1 && line._case !== 4
                text: line.statusText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: line._case === 2 ? 2 : 4
                elide: Text.ElideRight
                font: MyTheme.bodyLarge
                color: MyTheme.colors.onSurface
            }
            Rectangle {
                objectName: "acceptedByChip"
                visible: line._case === 1
                Layout.maximumWidth: 220
                implicitWidth: chipText.implicitWidth + 16
                implicitHeight: chipText.implicitHeight + 8
                radius: 8
                color: "transparent"
                border.width: 1
                border.color: MyTheme.colors.outline
                Label {
                    id: chipText
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 16)
                    text: line.vm.acceptedBy
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: MyTheme.labelLarge
                    color: MyTheme.colors.onSurface
                }
            }
            Rectangle {
                objectName: "escalationLevelBadge"
                visible: line._case === 4
                implicitWidth: Math.max(26, badgeText.implicitWidth + 10)
                implicitHeight: 26
                radius: height / 2
                color: MyTheme.colors.primary
                Label {
                    id: badgeText
                    anchors.centerIn: parent
                    text: String(line.vm.escalationLevel + 1)
                    textFormat: Text.PlainText
                    font: MyTheme.labelLarge
                    color: MyTheme.colors.onPrimary
                }
            }
            Item { Layout.fillWidth: line._case === 1 || line._case === 4 }
        }
        Label {
            objectName: "viewHistoryText"
            text: AppStrings.viewHistory
            textFormat: Text.PlainText
            font: MyTheme.labelLarge
            color: MyTheme.colors.primary
        }
    }
}
