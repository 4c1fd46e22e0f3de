import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// A text with an edit button that becomes an input with a save button (a
// spinner while saving). `controller` comes from the owner's view model.
Item {
    id: widget

    required property EditableTextWithSaveController controller
    property font textStyle: MyTheme.bodyLarge
    property string hint
    property int maxLength: 30
    property bool isEditable: true

    readonly property bool _editing: controller.mode !== EditableTextWithSaveController.Normal

    implicitWidth: _editing ? editRow.implicitWidth : normalRow.implicitWidth
    implicitHeight: _editing ? editRow.implicitHeight : normalRow.implicitHeight

    RowLayout {
        id: normalRow
        anchors.fill: parent
        visible: !widget._editing
        spacing: 4

        Label {
            objectName: "editableText"
            Layout.fillWidth: true
            text: widget.controller.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: widget.textStyle
            color: MyTheme.colors.onSurface
        }
        IconButton {
            objectName: "editableTextEditButton"
            toolTipText: AppStrings.edit
            visible: widget.isEditable
            contentItem: MyIcon { name: "edit"; size: 20 }
            onClicked: widget.controller.edit()
        }
    }

    RowLayout {
        id: editRow
        anchors.fill: parent
        visible: widget._editing
        spacing: 4

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            TextField {
                id: input
                objectName: "editableTextInput"
                Accessible.name: placeholderText
                Layout.fillWidth: true
                Layout.minimumWidth: 200
                font: widget.textStyle
                // qml-text: the hint is one of the program's own texts.
                placeholderText: widget.hint
                placeholderTextColor: MyTheme.colors.placeholderText
                maximumLength: widget.maxLength
                readOnly: widget.controller.mode !== EditableTextWithSaveController.Edit
                text: widget.controller.inputText
                onTextEdited: widget.controller.inputText = text
                onAccepted: widget.controller.save()
                onVisibleChanged: if (visible) forceActiveFocus()
                leftPadding: 10
                rightPadding: 10
                // Even above and below, so the text sits in the middle of the field.
                topPadding: 8
                bottomPadding: 8
                background: Rectangle {
                    implicitHeight: 40
                    radius: 4
                    color: "transparent"
                    border.width: input.activeFocus ? 2 : 1
                    border.color: input.activeFocus ? MyTheme.colors.primary : MyTheme.colors.outline
                }
            }
            Label {
                objectName: "editableTextCounter"
                Layout.alignment: Qt.AlignRight
                text: input.length + "/" + widget.maxLength
                textFormat: Text.PlainText
                font: MyTheme.bodySmall
                color: MyTheme.colors.onSurfaceVariant
            }
        }
        IconButton {
            objectName: "editableTextSaveButton"
            toolTipText: AppStrings.save
            visible: widget.controller.mode === EditableTextWithSaveController.Edit
            contentItem: MyIcon { name: "save"; size: 20 }
            onClicked: widget.controller.save()
        }
        SizedLoadingIndicator {
            objectName: "editableTextSaving"
            visible: widget.controller.mode === EditableTextWithSaveController.EditAndLoading
            size: 22
            strokeWidth: 3
        }
    }
}
