import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korimba

// The root of the screen tree: the router's root stack with its shells and
// dialogs, the light or dark theme, the snackbar and the lost-connection
// banner over the current screen, and the question before a close while a
// user is signed in.
ApplicationWindow {
    id: window
    objectName: "myApp"
    width: 1024
    height: 720
    minimumWidth: 400
    minimumHeight: 540
    visible: true
    title: AppStrings.appTitle

    Material.theme: MyTheme.isDark ? Material.Dark : Material.Light
    Material.primary: MyTheme.colors.primary
    Material.accent: MyTheme.colors.primary
    Material.background: MyTheme.colors.surface
    Material.foreground: MyTheme.colors.onSurface
    color: MyTheme.colors.surface
    font: MyTheme.bodyMedium

    PageStackView {
        id: rootView
        objectName: "rootStack"
        // Below the banner while it shows, so it never hides a page's back arrow.
        anchors.top: banner.visible ? banner.bottom : parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        stack: NavigationMgr.router.rootStack
    }

    ConnectionBanner {
        id: banner
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 10
    }

    SnackbarHost {
        id: snackbars
        anchors.fill: parent
        z: 20
    }

    DialogHost {
        anchors.fill: parent
        z: 15
        router: NavigationMgr.router
    }

    MyAppState {
        onSnackbar: (message, isError, errorDetails, durationMs) => snackbars.show(message, isError, errorDetails, durationMs)
        onConnectionLostChanged: lost => banner.connectionLost = lost
    }

    KeyboardActivation {
        window: window
    }
    FocusFrame {
        focusedItem: window.activeFocusItem
    }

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

    Component.onCompleted: {
        DesktopWindowMgr.attachWindow(window)
        MyTheme.hideRipplesWithoutShadows(window)
    }
}
