import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// A date of birth picker: a month at a time, from 1 January 1900 to today.
// Picking a day reports it and closes; dismissing changes nothing. From the
// keyboard, the arrows move over the days (a week up and down, across the
// months), Page Up and Down a month, and Enter or Space pick.
Popup {
    id: picker
    objectName: "patientDatePicker"

    signal picked(int year, int month, int day)

    readonly property date firstDay: new Date(1900, 0, 1)
    property date lastDay: new Date()
    property int shownYear: lastDay.getFullYear()
    // 0 for January, as Date and MonthGrid count.
    property int shownMonth: lastDay.getMonth()
    // The day of the shown month the keyboard is on.
    property int keyDay: lastDay.getDate()
    property Item _focusedBefore: null
    readonly property PopupName _naming: PopupName { popup: picker; name: AppStrings.patientDateOfBirth }
    onClosed: {
        if (_focusedBefore && _focusedBefore.visible && _focusedBefore.enabled)
            _focusedBefore.forceActiveFocus(Qt.PopupFocusReason)
        _focusedBefore = null
    }

    // parts: [year, month (1 to 12), day], or empty for today; `opener`,
    // when given, has the focus back once the picker closes.
    function openAt(parts, opener) {
        lastDay = new Date()
        const start = parts.length === 3 ? new Date(parts[0], parts[1] - 1, parts[2]) : lastDay
        shownYear = start.getFullYear()
        shownMonth = start.getMonth()
        keyDay = start.getDate()
        _focusedBefore = opener ?? null
        open()
        grid.forceActiveFocus(Qt.OtherFocusReason)
    }
    // The keyboard's day moved by days, or by months (the day kept where
    // the month has it), within 1900 and today.
    function moveKeyDay(days, months) {
        let target = new Date(shownYear, shownMonth + months, 1)
        const length = new Date(target.getFullYear(), target.getMonth() + 1, 0).getDate()
        target = new Date(target.getFullYear(), target.getMonth(), Math.min(keyDay, length) + days)
        const today = new Date(lastDay.getFullYear(), lastDay.getMonth(), lastDay.getDate())
        if (target < firstDay)
            target = firstDay
        else if (target > today)
            target = today
        shownYear = target.getFullYear()
        shownMonth = target.getMonth()
        keyDay = target.getDate()
    }
    function showMonth(year, month) {
        const index = year * 12 + month
        const first = firstDay.getFullYear() * 12 + firstDay.getMonth()
        const last = lastDay.getFullYear() * 12 + lastDay.getMonth()
        const clamped = Math.max(first, Math.min(last, index))
        shownYear = Math.floor(clamped / 12)
        shownMonth = clamped % 12
        moveKeyDay(0, 0)
    }
    // The calendar day of a date of the grid, {year, month (0 to 11), day}.
    // Qt 6.4's MonthGrid hands each day over as midnight UTC, which local
    // time west of UTC reads as the day before; a grid that gives local
    // midnight is read in local time.
    function calendarDay(date) {
        const utc = date.getUTCHours() === 0 && date.getUTCMinutes() === 0
        return utc ? { year: date.getUTCFullYear(), month: date.getUTCMonth(), day: date.getUTCDate() }
                   : { year: date.getFullYear(), month: date.getMonth(), day: date.getDate() }
    }
    function selectable(date) {
        const shown = calendarDay(date)
        const day = new Date(shown.year, shown.month, shown.day)
        const today = new Date(lastDay.getFullYear(), lastDay.getMonth(), lastDay.getDate())
        return day >= firstDay && day <= today
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 16 : 360, 360)
    modal: true
    dim: true
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: 16
        color: MyTheme.colors.surfaceContainerHigh
    }

    contentItem: ColumnLayout {
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            IconButton {
                objectName: "datePickerPreviousMonth"
                toolTipText: AppStrings.previousMonth
                enabled: picker.shownYear * 12 + picker.shownMonth > 1900 * 12
                contentItem: MyIcon { name: "chevron_left" }
                onClicked: picker.showMonth(picker.shownYear, picker.shownMonth - 1)
            }
            AppComboBox {
                objectName: "datePickerMonth"
                Layout.fillWidth: true
                model: 12
                currentIndex: picker.shownMonth
                displayText: Qt.locale().standaloneMonthName(picker.shownMonth)
                delegate: PlainItemDelegate {
                    required property int index
                    width: ListView.view.width
                    text: Qt.locale().standaloneMonthName(index)
                }
                onActivated: index => picker.showMonth(picker.shownYear, index)
            }
            AppComboBox {
                objectName: "datePickerYear"
                implicitWidth: 96
                // Newest year first.
                model: picker.lastDay.getFullYear() - picker.firstDay.getFullYear() + 1
                currentIndex: picker.lastDay.getFullYear() - picker.shownYear
                displayText: String(picker.shownYear)
                delegate: PlainItemDelegate {
                    required property int index
                    width: ListView.view.width
                    text: String(picker.lastDay.getFullYear() - index)
                }
                onActivated: index => picker.showMonth(picker.lastDay.getFullYear() - index, picker.shownMonth)
            }
            IconButton {
                objectName: "datePickerNextMonth"
                toolTipText: AppStrings.nextMonth
                enabled: picker.shownYear * 12 + picker.shownMonth
                         < picker.lastDay.getFullYear() * 12 + picker.lastDay.getMonth()
                contentItem: MyIcon { name: "chevron_right" }
                onClicked: picker.showMonth(picker.shownYear, picker.shownMonth + 1)
            }
        }

        DayOfWeekRow {
            Layout.fillWidth: true
            delegate: Label {
                required property string shortName
                text: shortName
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font: MyTheme.labelLarge
                color: MyTheme.colors.onSurfaceVariant
            }
        }

        MonthGrid {
            id: grid
            objectName: "datePickerGrid"
            Layout.fillWidth: true
            year: picker.shownYear
            month: picker.shownMonth
            activeFocusOnTab: true
            Keys.onLeftPressed: picker.moveKeyDay(-1, 0)
            Keys.onRightPressed: picker.moveKeyDay(1, 0)
            Keys.onUpPressed: picker.moveKeyDay(-7, 0)
            Keys.onDownPressed: picker.moveKeyDay(7, 0)
            Keys.onSpacePressed: grid.pickKeyDay()
            Keys.onReturnPressed: grid.pickKeyDay()
            Keys.onEnterPressed: grid.pickKeyDay()
            Keys.onPressed: event => {
                if (event.key === Qt.Key_PageUp)
                    picker.moveKeyDay(0, -1)
                else if (event.key === Qt.Key_PageDown)
                    picker.moveKeyDay(0, 1)
                else
                    event.accepted = false
            }
            function pickKeyDay() {
                picker.picked(picker.shownYear, picker.shownMonth + 1, picker.keyDay)
                picker.close()
            }
            delegate: Label {
                required property var model
                readonly property bool allowed: model.month === grid.month && picker.selectable(model.date)
                readonly property bool keyboardCurrent: activeFocus
                objectName: "datePickerDay_" + model.day
                // The keyboard's day holds the focus within the grid, so a
                // screen reader follows the arrows and says its date.
                focus: model.month === grid.month && model.day === picker.keyDay
                Accessible.role: Accessible.Cell
                Accessible.name: model.month === grid.month
                                 ? new Date(picker.shownYear, picker.shownMonth, model.day)
                                   .toLocaleDateString(Qt.locale(AppStrings.localeName), Locale.LongFormat)
                                 : ""
                text: model.day
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                height: 36
                opacity: model.month === grid.month ? (allowed ? 1 : 0.35) : 0
                font: MyTheme.bodyLarge
                color: model.today ? MyTheme.colors.primary : MyTheme.colors.onSurface
                // The keyboard's day: ringed, as a focused control is.
                Rectangle {
                    objectName: "datePickerKeyDay"
                    visible: parent.keyboardCurrent
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    radius: 18
                    color: "transparent"
                    border.width: 2
                    border.color: MyTheme.colors.primary
                }
            }
            onClicked: date => {
                const day = picker.calendarDay(date)
                if (day.month !== grid.month || !picker.selectable(date))
                    return
                picker.picked(day.year, day.month + 1, day.day)
                picker.close()
            }
        }

        Button {
            objectName: "datePickerCancel"
            Layout.alignment: Qt.AlignRight
            flat: true
            text: AppStrings.cancel
            onClicked: picker.close()
        }
    }
}
