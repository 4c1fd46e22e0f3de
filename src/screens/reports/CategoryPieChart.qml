import QtQuick
import QtQuick.Shapes
import Korimba

// A ring of one section per slice, sized by its count, with the total in the
// hole. The section under the pointer grows, and its exact count shows in the
// hole below the total (on the ring a sliver's count would lie on its
// neighbours', and a long one pass the ring's edge); so does the one the
// keyboard has reached: the chart is a Tab stop whose arrows walk the
// slices, each named with its count.
Item {
    id: chart

    property var slices: []
    property real total: 0
    property var compact: count => String(count)
    property int pointerIndex: -1
    // The slice the arrows are on; the first when Tab arrives.
    property int keyIndex: 0
    // Either index can outlive a shorter list of slices.
    readonly property int touchedIndex: pointerIndex >= 0 && pointerIndex < slices.length ? pointerIndex
                                        : activeFocus && keyIndex < slices.length ? keyIndex : -1

    activeFocusOnTab: slices.length > 0
    onActiveFocusChanged: if (activeFocus) keyIndex = 0
    onSlicesChanged: keyIndex = Math.min(keyIndex, Math.max(0, slices.length - 1))
    Keys.onPressed: event => {
        const last = slices.length - 1
        if (event.key === Qt.Key_Right || event.key === Qt.Key_Down)
            keyIndex = Math.min(last, keyIndex + 1)
        else if (event.key === Qt.Key_Left || event.key === Qt.Key_Up)
            keyIndex = Math.max(0, keyIndex - 1)
        else if (event.key === Qt.Key_Home)
            keyIndex = 0
        else if (event.key === Qt.Key_End)
            keyIndex = last
        else
            event.accepted = false
    }
    Accessible.role: Accessible.Chart
    Accessible.name: touchedIndex >= 0 ? slices[touchedIndex].name + ", " + slices[touchedIndex].count
                                       : AppStrings.reports
    // Every category's count, not only the one reached.
    Accessible.description: slices.map(slice => slice.name + ": " + slice.count).join(", ")

    readonly property real hole: 80
    readonly property real gapDegrees: total > 0 ? 2 * 180 / (Math.PI * (hole + 25)) : 0

    implicitWidth: 2 * (hole + 60) + 16
    implicitHeight: implicitWidth

    function _startOf(i) {
        let sum = 0
        for (let k = 0; k < i; ++k)
            sum += slices[k].count
        return total > 0 ? sum / total * 360 : 0
    }
    function _indexAt(x, y) {
        const dx = x - width / 2
        const dy = y - height / 2
        const r = Math.sqrt(dx * dx + dy * dy)
        if (r < hole || r > hole + 60 || total <= 0)
            return -1
        let angle = Math.atan2(dy, dx) * 180 / Math.PI + 90
        if (angle < 0)
            angle += 360
        for (let i = 0; i < slices.length; ++i) {
            const start = _startOf(i)
            if (slices[i].count > 0 && angle >= start && angle < start + slices[i].count / total * 360)
                return i
        }
        return -1
    }

    Repeater {
        model: chart.slices.length
        delegate: Shape {
            id: section
            required property int index
            readonly property var slice: chart.slices[index]
            readonly property bool touched: chart.touchedIndex === index
            property real thickness: touched ? 60 : 50
            Behavior on thickness { NumberAnimation { duration: 150; easing.type: Easing.Linear } }
            readonly property real sweep: chart.total > 0 ? slice.count / chart.total * 360 : 0
            readonly property real mid: chart._startOf(index) + sweep / 2
            anchors.fill: parent
            visible: sweep > 0
            ShapePath {
                strokeColor: Qt.alpha(section.slice.color, 0.9)
                strokeWidth: section.thickness
                fillColor: "transparent"
                capStyle: ShapePath.FlatCap
                PathAngleArc {
                    centerX: chart.width / 2
                    centerY: chart.height / 2
                    radiusX: chart.hole + section.thickness / 2
                    radiusY: radiusX
                    startAngle: chart._startOf(section.index) - 90 + (section.sweep < 360 ? chart.gapDegrees / 2 : 0)
                    sweepAngle: Math.max(0.1, section.sweep - (section.sweep < 360 ? chart.gapDegrees : 0))
                }
            }
            Text {
                id: count
                objectName: "sliceLabel_" + section.index
                readonly property real r: chart.hole + section.thickness / 2
                readonly property real angle: (section.mid - 90) * Math.PI / 180
                readonly property string full: chart.compact(section.slice.count)
                // White on the page, whatever passes the ring's edge is lost: a
                // count too deep for the ring on one line ("1,3 mil" at its
                // side) takes a second line at its space.
                readonly property bool _split: Math.abs(oneLine.advanceWidth * Math.cos(angle))
                                               + Math.abs(oneLine.height * Math.sin(angle)) > section.thickness - 4
                                               && /[ \u00a0]/.test(full)
                TextMetrics {
                    id: oneLine
                    font: count.font
                    text: count.full
                }
                // A sliver's count would sit on its neighbours'.
                visible: section.sweep >= 14
                x: chart.width / 2 + r * Math.cos(angle) - width / 2
                y: chart.height / 2 + r * Math.sin(angle) - height / 2
                text: _split ? full.replace(/[ \u00a0]/, "\n") : full
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 16
                font.bold: true
                color: "white"
            }
        }
    }
    Column {
        id: totals
        anchors.centerIn: parent
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Total"
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: MyTheme.colors.onSurface
        }
        Text {
            objectName: "reportTotal"
            anchors.horizontalCenter: parent.horizontalCenter
            text: String(chart.total)
            textFormat: Text.PlainText
            font.pixelSize: 15
            color: MyTheme.colors.onSurface
        }
    }
    // Below the total, which stays where it is.
    Row {
        readonly property var slice: chart.touchedIndex >= 0 ? chart.slices[chart.touchedIndex] : null
        anchors.top: totals.bottom
        anchors.topMargin: 4
        anchors.horizontalCenter: parent.horizontalCenter
        visible: slice !== null
        spacing: 6
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            radius: 6
            color: parent.slice ? parent.slice.color : "transparent"
        }
        Text {
            objectName: "touchedCount"
            text: parent.slice ? String(parent.slice.count) : ""
            textFormat: Text.PlainText
            font.pixelSize: 25
            font.bold: true
            color: MyTheme.colors.onSurface
        }
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onPositionChanged: mouse => chart.pointerIndex = chart._indexAt(mouse.x, mouse.y)
        onPressed: mouse => chart.pointerIndex = chart._indexAt(mouse.x, mouse.y)
        onExited: chart.pointerIndex = -1
        onReleased: chart.pointerIndex = -1
        onCanceled: chart.pointerIndex = -1
    }
}
