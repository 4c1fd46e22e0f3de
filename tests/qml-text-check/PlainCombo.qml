import QtQuick.Controls

ComboBox {
    id: control
    delegate: MenuItem {
        required property int index
        text: control.textAt(index)
        contentItem: Label { text: "x"; textFormat: Text.PlainText }
    }
}
