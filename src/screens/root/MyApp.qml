import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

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
}
