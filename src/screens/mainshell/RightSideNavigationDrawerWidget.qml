import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The shell's right-hand drawer: the way to raise a code alert.
Drawer {
    id: drawer

    edge: Qt.RightEdge
    width: 188
    background: Item {}
    // The scheme's scrim: the style's dim colour lightens the page in the dark theme.
    Overlay.modal: Rectangle { color: Qt.rgba(MyTheme.colors.scrim.r, MyTheme.colors.scrim.g, MyTheme.colors.scrim.b, 0.4) }

    readonly property PopupName _naming: PopupName { popup: drawer; name: AppStrings.categoryCodeAlerts }
    // The keyboard on its first entry.
    onOpened: newCodeAlert.forceActiveFocus(Qt.TabFocusReason)

    // Closes the drawer, then runs the entry's action.
    function _run(action) {
        drawer.close()
        action()
    }

    component Entry: AbstractButton {
        id: entry
        property string label
        property Component iconBox
        property var entryAction
        Layout.fillWidth: true
        implicitHeight: row.implicitHeight + 16
        background: Rectangle {
            radius: 12
            color: entry.down ? Qt.rgba(MyTheme.colors.tertiaryContainer.r, MyTheme.colors.tertiaryContainer.g,
                                        MyTheme.colors.tertiaryContainer.b, 100 / 255) : "transparent"
        }
        contentItem: RowLayout {
            id: row
            spacing: 8
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: entry.label
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: MyTheme.bodyFamily
                font.pixelSize: 16
                color: MyTheme.colors.onSurface
                style: Text.Outline
                styleColor: MyTheme.colors.surface
            }
            Loader { sourceComponent: entry.iconBox }
        }
        onClicked: drawer._run(entry.entryAction)
    }

    ColumnLayout {
        anchors.fill: parent
        Shortcut {
            sequence: "Ctrl+M"
            enabled: drawer.visible
            onActivated: drawer.close()
        }
        anchors.margins: 8
        spacing: 8
        Entry {
            id: newCodeAlert
            objectName: "newCodeAlertEntry"
            label: AppStrings.newCodeAlert
            entryAction: () => NavigationMgr.goToCreateCodeAlert()
            iconBox: Component {
                Rectangle {
                    implicitWidth: 46
                    implicitHeight: 46
                    radius: 8
                    color: MyTheme.colors.tertiaryContainer
                    CodeAlertsIconWidget { anchors.centerIn: parent }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
