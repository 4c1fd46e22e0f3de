import QtQuick
import QtQuick.Controls

Item {
    Label { text: server.name }
    Label { text: server.name; textFormat: Text.PlainText }
    ComboBox { model: server.list }
    PlainCombo { model: server.list }
    Button { text: server.name }
    Button { text: AppStrings.ok }
    ItemDelegate { text: modelData.name; contentItem: Text { text: "x"; textFormat: Text.PlainText } }
    Item { ToolTip.text: server.name }
    PlainButton { text: server.name }
    BareButton { text: server.name }
    Text {
        // qml-text: a waived rule
        textFormat: Text.RichText
        text: "<b>ours</b>"
    }
    Text { text: x; textFormat: Text.RichText }
    MenuItem {
        text: shown ? AppStrings.hide
                    : server.name
    }
    MenuItem { text: shown ? AppStrings.hide : AppStrings.show }
    TextField { placeholderText: [AppStrings.a, "b"][kind] }
}
