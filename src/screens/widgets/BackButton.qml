import QtQuick
import Korimba

// The way back of a page's bar. Escape presses the one in view
// (KeyboardActivation), so it leaves the page as a click would.
IconButton {
    readonly property bool leavesOnEscape: true
    toolTipText: AppStrings.back
    contentItem: MyIcon { name: "arrow_back" }
}
