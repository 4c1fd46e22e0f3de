import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// One line of text with a limit; at the limit it says so, and a blank text
// is marked required once the form was checked.
ColumnLayout {
    id: field

    property alias text: input.text
    property int limit: 36
    property bool checked: false
    property alias fieldName: input.objectName

    signal edited(string text)

    readonly property bool isValid: input.text.trim() !== ""

    spacing: 2
    TextField {
        id: input
        Layout.minimumWidth: 160
        Layout.maximumWidth: 240
        Layout.preferredWidth: 200
        maximumLength: field.limit
        selectByMouse: true
        onTextEdited: field.edited(text)
    }
    Label {
        objectName: input.objectName + "Message"
        visible: input.text.length === field.limit || (field.checked && !field.isValid)
        text: field.checked && !field.isValid ? AppStrings.requiredField : AppStrings.characterLimit(field.limit)
        textFormat: Text.PlainText
        font: MyTheme.bodySmall
        color: field.checked && !field.isValid ? MyTheme.colors.error : MyTheme.colors.onSurfaceVariant
    }
}
