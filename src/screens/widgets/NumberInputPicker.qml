import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// An integer field between a decrement and an increment arrow; holding an
// arrow repeats the step.
RowLayout {
    id: picker

    // What the number is, for a screen reader.
    property string label
    property int value: 0
    property int minValue: 0
    property int maxValue: 0
    property int incrementIntervalMs: 100
    property string zeroText: ""
    // The value's unit, shown after the arrows ("minutes"); not beside the
    // zero text, which stands for no value.
    property string unit: ""
    readonly property alias controller: ctl

    // Every accepted value.
    signal changed(int value)

    spacing: 0
    Layout.minimumWidth: 110
    Layout.maximumWidth: 180 + _unitWidth
    implicitWidth: Math.max(110, Math.min(180, decrementButton.implicitWidth + field.implicitWidth + incrementButton.implicitWidth))
                   + _unitWidth
    readonly property real _unitWidth: unitLabel.visible ? unitLabel.implicitWidth + unitLabel.Layout.leftMargin : 0

    NumberInputPickerController {
        id: ctl
        minValue: picker.minValue
        maxValue: picker.maxValue
        incrementIntervalMs: picker.incrementIntervalMs
        zeroText: picker.zeroText
        value: picker.value
        onChanged: v => picker.changed(v)
        // Only a text the controller rewrote (a commit, an arrow, the
        // owner's value) moves the cursor; typing leaves it where it is.
        onTextChanged: {
            if (field.text !== ctl.text) {
                field.text = ctl.text
                field.cursorPosition = Math.min(ctl.cursorPosition, field.length)
            }
        }
    }

    IconButton {
        id: decrementButton
        objectName: "decrementButton"
        toolTipText: AppStrings.decrease(picker.label)
        contentItem: MyIcon { name: "arrow_left" }
        onPressed: ctl.pressStarted(-1)
        onReleased: ctl.pressReleased()
        onCanceled: ctl.pressCanceled()
    }
    TextField {
        id: field
        objectName: "numberField"
        Accessible.name: picker.label
        Layout.fillWidth: true
        implicitWidth: 48
        horizontalAlignment: TextInput.AlignHCenter
        inputMethodHints: Qt.ImhDigitsOnly
        // Reached from the keyboard, the window's focus frame marks the
        // field; the style's underline would cross it.
        background.visible: !(activeFocus && (focusReason === Qt.TabFocusReason || focusReason === Qt.BacktabFocusReason
                                              || focusReason === Qt.ShortcutFocusReason))
        text: ctl.text
        onCursorPositionChanged: ctl.cursorPosition = cursorPosition
        onTextEdited: {
            const digits = text.replace(/[^0-9]/g, "")
            if (digits !== text) {
                // Whatever is not a digit goes; the cursor stays after the
                // same digits.
                const at = text.slice(0, cursorPosition).replace(/[^0-9]/g, "").length
                text = digits
                cursorPosition = at
            }
            ctl.onTextEdited(digits)
        }
        onEditingFinished: ctl.commit()
    }
    IconButton {
        id: incrementButton
        objectName: "incrementButton"
        toolTipText: AppStrings.increase(picker.label)
        contentItem: MyIcon { name: "arrow_right" }
        onPressed: ctl.pressStarted(1)
        onReleased: ctl.pressReleased()
        onCanceled: ctl.pressCanceled()
    }
    Label {
        id: unitLabel
        objectName: "numberUnit"
        Layout.leftMargin: 4
        visible: picker.unit !== "" && !(picker.zeroText !== "" && picker.value === 0)
        text: picker.unit
        textFormat: Text.PlainText
        font: MyTheme.bodyLarge
        color: MyTheme.colors.onSurfaceVariant
    }
}
