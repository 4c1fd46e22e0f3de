import QtQuick
import Korimba

// The code-alerts icon: nine coloured dots on a ring, on a 38 by 38 canvas;
// the dots reach past its edges.
Item {
    implicitWidth: 38
    implicitHeight: 38

    CodeAlertsIconPainter {
        objectName: "codeAlertsIconPainter"
        anchors.centerIn: parent
        canvasSize: 38
        width: canvasSize + 2 * canvasSize / 6
        height: width
        colors: MyTheme.codeAlertsIconColors
    }
}
