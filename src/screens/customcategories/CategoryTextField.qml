import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// One line of text with a limit; at the limit it says so, a blank text is
// marked required once the form was checked, and a problem is told at once.
ColumnLayout {
    id: field

    property alias text: input.text
    property int limit: 36
    property bool checked: false
    property string problem: ""
    property alias fieldName: input.objectName
    // The setting's title, for a screen reader.
    property string label

    signal edited(string text)

    readonly property bool isValid: input.text.trim() !== ""

    spacing: 2
    TextField {
        id: input
        Layout.minimumWidth: 160
        Layout.maximumWidth: 240
        Layout.preferredWidth: 200
        maximumLength: field.limit
        Accessible.name: field.label
        selectByMouse: true
        onTextEdited: field.edited(text)
    }
    Label {
        readonly property bool isError: field.problem !== "" || (field.checked && !field.isValid)

        objectName: input.objectName + "Message"
        Layout.maximumWidth: 240
        visible: isError || input.text.length === field.limit
        text: field.problem !== "" ? field.problem
            : field.checked && !field.isValid ? AppStrings.requiredField : AppStrings.characterLimit(field.limit)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: MyTheme.bodySmall
        color: isError ? MyTheme.colors.error : MyTheme.colors.onSurfaceVariant
    }
}
