import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korimba
import QtQuick.Layouts

// "Do you really want to quit without logging off?", asked by the root window
// when it is closed while a user is signed in. `mixin` decides; the dialog
// only shows its question.
Dialog {
    id: dialog
    objectName: "quitQuestionDialog"

    required property PreventCloseWindowMixin mixin

    anchors.centerIn: Overlay.overlay
    width: Math.min(Overlay.overlay ? Overlay.overlay.width - 48 : 360, 420)
    modal: true
    // The scheme's scrim: the style's dim colour lightens the page in the dark theme.
    Overlay.modal: Rectangle { color: Qt.rgba(MyTheme.colors.scrim.r, MyTheme.colors.scrim.g, MyTheme.colors.scrim.b, 0.4) }
    background: Rectangle { radius: 28; color: MyTheme.colors.surfaceContainerHigh }
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    header: Label {
        objectName: "quitQuestionTitle"
        text: AppStrings.quitWithoutLoggingOffQuestion
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: 20
        padding: 24
        bottomPadding: 8
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        AppButton {
            objectName: "quitNoButton"
            text: AppStrings.no
            Material.background: MyTheme.colors.secondaryContainer
            Material.foreground: MyTheme.colors.onSecondaryContainer
            Layout.bottomMargin: 16
            onClicked: dialog.mixin.answerNo()
        }
        AppButton {
            objectName: "quitYesButton"
            text: AppStrings.yes
            Material.background: MyTheme.colors.secondaryContainer
            Material.foreground: MyTheme.colors.error
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            onClicked: dialog.mixin.answerYes()
        }
    }

    Connections {
        target: dialog.mixin
        function onQuestionOpenChanged() {
            if (dialog.mixin.questionOpen)
                dialog.open()
            else
                dialog.close()
        }
    }

    // Closes at once, without the exit transition: the window is going.
    function closeNow() {
        dialog.exit = null
        dialog.close()
    }

    // Escape or a press outside is a "No".
    onClosed: {
        if (dialog.mixin.questionOpen)
            dialog.mixin.answerNo()
    }
}
