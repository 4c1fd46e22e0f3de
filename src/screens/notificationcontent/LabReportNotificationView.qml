import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// A lab report: its result and a grid of value bars, as many columns as
// whole 350s fit.
ContentHeaderAndBody {
    id: view
    objectName: "labReportNotificationView"

    Label {
        objectName: "labReportResult"
        Layout.fillWidth: true
        text: view.vm.labResult
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: MyTheme.titleMedium
        color: MyTheme.colors.onSurface
    }
    GridLayout {
        id: grid
        objectName: "labRangeGrid"
        Layout.fillWidth: true
        columns: Math.max(1, Math.floor(width / 350))
        columnSpacing: 10
        rowSpacing: 10
        Repeater {
            model: view.vm.labRanges
            LabRangeValueWidget {
                required property var modelData
                Layout.fillWidth: true
                Layout.preferredWidth: (grid.width - (grid.columns - 1) * 10) / grid.columns
                Layout.preferredHeight: Layout.preferredWidth / 2.34
                name: modelData.name
                rangeText: modelData.rangeText
                valueText: modelData.valueText
                position: modelData.position
                inRange: modelData.inRange
            }
        }
    }
}
