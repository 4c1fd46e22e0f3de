import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The frame of every screen of the configuration area: an app bar with the
// title (centred on request) and the actions, the body, and a floating action
// button. While the enclosing configuration shell uses its drawer, the app
// bar leads with the menu button that opens it; otherwise a screen that
// stands above another in its branch leads with the back arrow. Use it
// below that shell.
Page {
    id: scaffold

    // `title` (Page's own) is the app bar's title.
    property bool centerTitle: false
    // A back arrow to the screen below (without the menu button).
    property bool showBackButton: false
    property list<Item> actions
    property Item body
    property Item floatingActionButton

    background: Rectangle { color: MyTheme.colors.surface }

    header: ToolBar {
        id: appBar
        objectName: "appBar"
        implicitHeight: 56
        background: Rectangle { color: MyTheme.colors.surface }

        ConfigMenuButton {
            id: menuButton
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
        }
        BackButton {
            id: backButton
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            visible: scaffold.showBackButton && !menuButton.visible
            onClicked: NavigationMgr.goBack()
        }
        Row {
            id: actionRow
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            children: scaffold.actions
        }
        AppBarTitle {
            id: titleLabel
            objectName: "appBarTitle"
            readonly property Item leading: menuButton.visible ? menuButton : backButton.visible ? backButton : null
            readonly property real startEdge: leading ? leading.x + leading.width + 8 : 16
            readonly property real endEdge: actionRow.width > 0 ? actionRow.x - 8 : appBar.width - 16
            readonly property real room: Math.max(0, endEdge - startEdge)
            // Centred in the whole bar as far as the leading button and the
            // actions leave room; else at the start.
            x: scaffold.centerTitle
               ? Math.min(Math.max(startEdge, (appBar.width - width) / 2), endEdge - width)
               : startEdge
            width: Math.min(naturalWidth, room)
            anchors.verticalCenter: parent.verticalCenter
            text: scaffold.title
        }
    }

    Item {
        id: bodyHost
        anchors.fill: parent
    }
    Item {
        id: fabHost
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: childrenRect.width
        height: childrenRect.height
        z: 1
    }

    function _place() {
        if (body) {
            body.parent = bodyHost
            body.anchors.fill = bodyHost
        }
        if (floatingActionButton)
            floatingActionButton.parent = fabHost
    }
    onBodyChanged: _place()
    onFloatingActionButtonChanged: _place()
    Component.onCompleted: _place()
}
