import QtQuick
import QtQuick.Controls

// A list the keyboard walks row by row: the list is one Tab stop, Up and
// Down move its current row, which has the focus and is kept in view; the
// row's own keys act on it as a tap does.
ListView {
    id: list

    activeFocusOnTab: count > 0
    keyNavigationEnabled: true
    highlightFollowsCurrentItem: false
    currentIndex: -1
    Accessible.role: Accessible.List

    onActiveFocusChanged: {
        if (activeFocus && (currentIndex < 0 || currentIndex >= count) && count > 0)
            currentIndex = 0
    }
    onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
}
