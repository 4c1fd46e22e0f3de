import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// A simple text notification: the header and its message.
ContentHeaderAndBody {
    id: view
    objectName: "simpleTextNotificationView"

    Label {
        objectName: "notificationMessage"
        Layout.fillWidth: true
        visible: view.vm.message !== ""
        text: view.vm.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: MyTheme.bodyLarge
        color: MyTheme.colors.onSurface
    }
}
