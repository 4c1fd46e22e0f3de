import QtQuick
import QtQuick.Controls

Button {
    id: control
    contentItem: Text { text: control.text; textFormat: Text.PlainText }
}
