import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korimba

ApplicationWindow {
    id: window
    objectName: "myApp"
    width: 1024
    height: 720
    minimumWidth: 400
    minimumHeight: 540
    visible: true
    title: "Korimba"
    Material.theme: Material.System

    // Closing the window while a user is signed in asks first, whatever
    // screen is shown.
    PreventCloseWindowMixin {
        id: preventClose
    }
    QuitQuestionDialog {
        id: quitQuestion
        mixin: preventClose
    }

    // Nothing of the dialog may be left open when the window is destroyed.
    onClosing: quitQuestion.closeNow()

    Component.onCompleted: DesktopWindowMgr.attachWindow(window)
}
