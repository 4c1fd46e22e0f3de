import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Korimba

// "4", a dissatisfied face, "4", the message, an optional detail line, and
// the way home.
Page {
    id: page
    objectName: "PageNotFoundScreen"
    title: AppStrings.pageNotFoundMessage

    property string detail

    readonly property color digitColor: MyTheme.colors.notFoundDigits

    background: Rectangle { color: MyTheme.colors.surface }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        spacing: 0

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 4
            Label {
                text: "4"
                textFormat: Text.PlainText
                font.family: MyTheme.displayFamily
                font.pixelSize: 80
                font.bold: true
                color: page.digitColor
            }
            MyIcon {
                name: "sentiment_dissatisfied"
                size: 70
                color: page.digitColor
            }
            Label {
                text: "4"
                textFormat: Text.PlainText
                font.family: MyTheme.displayFamily
                font.pixelSize: 80
                font.bold: true
                color: page.digitColor
            }
        }
        Label {
            objectName: "notFoundMessage"
            Layout.fillWidth: true
            text: AppStrings.pageNotFoundMessage
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font.family: MyTheme.displayFamily
            font.pixelSize: 24
            font.bold: true
            font.italic: true
            color: MyTheme.colors.secondary
        }
        Item { implicitHeight: 10 }
        Label {
            objectName: "notFoundDetail"
            visible: page.detail !== ""
            Layout.fillWidth: true
            text: page.detail
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font.family: MyTheme.bodyFamily
            font.pixelSize: 14
            color: MyTheme.colors.secondary
        }
        Item { implicitHeight: 14 }
        AppButton {
            objectName: "goHomeButton"
            Accessible.name: AppStrings.goHome
            Layout.alignment: Qt.AlignHCenter
            highlighted: true
            flat: false
            Material.background: MyTheme.colors.secondaryContainer
            Material.foreground: MyTheme.colors.onSecondaryContainer
            contentItem: ColumnLayout {
                spacing: 2
                MyIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "home"
                    color: MyTheme.colors.onSecondaryContainer
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: AppStrings.goHome
                    textFormat: Text.PlainText
                    font: MyTheme.labelLarge
                    color: MyTheme.colors.onSecondaryContainer
                }
            }
            onClicked: NavigationMgr.goToHome()
        }
    }
}
