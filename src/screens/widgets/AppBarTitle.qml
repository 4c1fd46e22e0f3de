import QtQuick
import QtQuick.Controls
import Korimba

// The title of an app bar. A title too long for one line takes two at a
// smaller size rather than losing its end (Spanish titles often are); only
// past two lines is it cut with an ellipsis.
Label {
    id: title

    // The width of the title on one line at its full size; a bar that sizes
    // the title to its text uses this, which does not change with the size shown.
    readonly property real naturalWidth: Math.ceil(metrics.advanceWidth) + leftPadding + rightPadding
    readonly property bool _oneLine: naturalWidth <= width + 0.5

    TextMetrics {
        id: metrics
        font: MyTheme.titleLarge
        text: title.text
    }

    textFormat: Text.PlainText
    font: _oneLine ? MyTheme.titleLarge : MyTheme.titleMedium
    wrapMode: Text.Wrap
    maximumLineCount: 2
    elide: Text.ElideRight
    verticalAlignment: Text.AlignVCenter
    color: MyTheme.colors.onSurface
}
