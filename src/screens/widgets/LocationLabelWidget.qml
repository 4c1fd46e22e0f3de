import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// A location's name behind the icon of its level, in a box tinted by level
// and theme brightness. `locationType` is the LocationType number: 1
// enterprise, 2 facility, 3 unit, 4 room, anything else unknown. A given
// `backgroundColor`, `fontSize` or `iconSize` replaces the level's.
Rectangle {
    id: label

    property int locationType
    property string name
    property var backgroundColor: undefined
    property real fontSize: 0
    property real iconSize: 0

    // icon, icon size, font size, tint
    readonly property var _levels: ({
        1: ["business", 28, 20, MyTheme.colors.locationEnterprise],
        2: ["apartment", 26, 19, MyTheme.colors.locationFacility],
        3: ["home_work", 24, 18, MyTheme.colors.locationUnit],
        4: ["meeting_room", 20, 16, MyTheme.colors.locationRoom]
    })
    readonly property var _level: _levels[locationType] || ["question_mark", 20, 18, MyTheme.colors.locationRoom]

    color: backgroundColor !== undefined ? backgroundColor : _level[3]
    radius: 2
    // From the name's own width, not the label's: an elided label reports a
    // width of its own, and a holder that sizes this to it would keep the
    // ellipsis, or loop on the width.
    implicitWidth: icon.size + row.spacing + Math.ceil(nameMetrics.advanceWidth) + 1 + 8
    implicitHeight: row.implicitHeight + 4

    TextMetrics {
        id: nameMetrics
        font: nameLabel.font
        text: label.name
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        spacing: 6

        MyIcon {
            id: icon
            objectName: "locationLabelIcon"
            name: label._level[0]
            size: label.iconSize > 0 ? label.iconSize : label._level[1]
        }
        Label {
            id: nameLabel
            objectName: "locationLabelName"
            Layout.fillWidth: true
            text: label.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: MyTheme.bodyFamily
            font.weight: Font.Medium
            font.pixelSize: label.fontSize > 0 ? label.fontSize : label._level[2]
            color: MyTheme.colors.onSurface
        }
    }
}
