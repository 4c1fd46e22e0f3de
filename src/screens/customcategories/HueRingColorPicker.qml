import QtQuick
import Korimba

// A colour picker without alpha: a hue ring around a saturation and
// brightness square. `color` is the colour picked last; setting it from
// outside starts the picker at that colour. From the keyboard the ring and
// the square are Tab stops: the arrows turn the hue, and move over the
// square, in small steps (Page Up and Down in large ones on the ring).
Item {
    id: picker

    property color color: "#00ff99"
    // Set from `color`, never bound to it: a grey or black has no hue of its
    // own, and the hue chosen must outlive a pass through one.
    property real _hue: 0
    property real _saturation: 0
    property real _value: 0
    property bool _picking: false

    readonly property real ring: 24

    implicitWidth: 240
    implicitHeight: 240

    function _takeColor() {
        _hue = Math.max(0, color.hsvHue)
        _saturation = color.hsvSaturation
        _value = color.hsvValue
    }
    onColorChanged: if (!_picking) _takeColor()
    Component.onCompleted: _takeColor()
    // At every opening: that colour, whatever was picked before.
    function startAt(c) {
        color = c
        _takeColor()
    }

    function _pick() {
        _picking = true
        picker.color = Qt.hsva(_hue, _saturation, _value, 1)
        _picking = false
    }

    // Painted rather than a Shape: the software scene graph of this Qt can
    // crash drawing a Shape that left the window (a dialog closed) and came
    // back.
    Canvas {
        id: ringCanvas
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const cx = width / 2
            const cy = height / 2
            const radius = Math.min(width, height) / 2 - picker.ring / 2
            if (radius <= 0)
                return
            // The gradient turns counter-clockwise on screen from the right,
            // as the press is read: the colour under the press is the colour
            // picked.
            const gradient = ctx.createConicalGradient(cx, cy, 0)
            for (let i = 0; i <= 6; ++i)
                gradient.addColorStop(i / 6, Qt.hsva((i % 6) / 6, 1, 1, 1))
            ctx.strokeStyle = gradient
            ctx.lineWidth = picker.ring
            ctx.beginPath()
            ctx.arc(cx, cy, radius, 0, 2 * Math.PI, false)
            ctx.stroke()
        }
    }
    // The hue in steps of 1/72 of the ring (1/12 with the Page keys), going round.
    function _turn(steps) {
        _hue = ((_hue + steps / 72) % 1 + 1) % 1
        _pick()
    }
    function _shade(dSaturation, dValue) {
        _saturation = Math.min(1, Math.max(0, _saturation + dSaturation))
        _value = Math.min(1, Math.max(0, _value + dValue))
        _pick()
    }
    Item {
        id: ringKeys
        objectName: "hueRingKeys"
        anchors.fill: parent
        activeFocusOnTab: true
        Keys.onRightPressed: picker._turn(1)
        Keys.onUpPressed: picker._turn(1)
        Keys.onLeftPressed: picker._turn(-1)
        Keys.onDownPressed: picker._turn(-1)
        Keys.onPressed: event => {
            if (event.key === Qt.Key_PageUp || event.key === Qt.Key_PageDown) {
                picker._turn(event.key === Qt.Key_PageUp ? 6 : -6)
                event.accepted = true
            }
        }
        Accessible.role: Accessible.Dial
        Accessible.name: AppStrings.colorPickerHue
        Accessible.description: Math.round(picker._hue * 360) + "°"
        // What a screen reader reads as the value of a dial or a slider.
        readonly property int value: Math.round(picker._hue * 360)
        readonly property int minimumValue: 0
        readonly property int maximumValue: 359
        readonly property int stepSize: 5
        FocusRing { shown: ringKeys.activeFocus; inset: -2 }
    }
    MouseArea {
        objectName: "hueRing"
        anchors.fill: parent
        function take(mouse) {
            const dx = mouse.x - width / 2
            const dy = mouse.y - height / 2
            // Counter-clockwise from the right, as the ring is drawn.
            let angle = Math.atan2(-dy, dx) / (2 * Math.PI)
            if (angle < 0)
                angle += 1
            picker._hue = angle
            picker._pick()
        }
        onPressed: mouse => take(mouse)
        onPositionChanged: mouse => take(mouse)
    }

    Rectangle {
        id: square
        objectName: "saturationValueSquare"
        anchors.centerIn: parent
        width: (picker.width / 2 - picker.ring - 6) * Math.SQRT2
        height: width
        color: Qt.hsva(picker._hue, 1, 1, 1)
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#ffffffff" }
                GradientStop { position: 1; color: "#00ffffff" }
            }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "#00000000" }
                GradientStop { position: 1; color: "#ff000000" }
            }
        }
        Rectangle {
            x: picker._saturation * parent.width - width / 2
            y: (1 - picker._value) * parent.height - height / 2
            width: 14
            height: 14
            radius: 7
            color: "transparent"
            border.color: "white"
            border.width: 2
        }
        Item {
            id: squareKeys
            objectName: "saturationValueKeys"
            anchors.fill: parent
            activeFocusOnTab: true
            Keys.onRightPressed: picker._shade(0.05, 0)
            Keys.onLeftPressed: picker._shade(-0.05, 0)
            Keys.onUpPressed: picker._shade(0, 0.05)
            Keys.onDownPressed: picker._shade(0, -0.05)
            Accessible.role: Accessible.Slider
            Accessible.name: AppStrings.colorPickerShade
            // One value for the slider: the saturation, which Left and Right
            // move; the description says both.
            Accessible.description: AppStrings.colorPickerShadeValue(value, Math.round(picker._value * 100))
            readonly property int value: Math.round(picker._saturation * 100)
            readonly property int minimumValue: 0
            readonly property int maximumValue: 100
            readonly property int stepSize: 5
            FocusRing { shown: squareKeys.activeFocus; inset: -3; radius: 2 }
        }
        MouseArea {
            anchors.fill: parent
            function take(mouse) {
                picker._saturation = Math.min(1, Math.max(0, mouse.x / width))
                picker._value = 1 - Math.min(1, Math.max(0, mouse.y / height))
                picker._pick()
            }
            onPressed: mouse => take(mouse)
            onPositionChanged: mouse => take(mouse)
        }
    }
}
