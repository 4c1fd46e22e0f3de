import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// Pages side by side, one viewport wide each, moved by swiping or by dragging
// with the mouse; no wrap-around, no paging by itself, no scroll bar.
// `pageDelegate` builds a page from `model` (its required index and modelData);
// `indicator`, when given, is shown centred below the pages and follows
// `currentIndex` and `count` itself.
Item {
    id: carousel

    property alias model: pages.model
    property alias pageDelegate: pages.delegate
    property Component indicator: null
    // Where the carousel starts; later moves go through setCurrentIndex.
    property int initialIndex: 0
    readonly property alias currentIndex: view.currentIndex
    readonly property alias count: view.count
    // While a hand drags or flings the pages, so that two are seen at once.
    readonly property bool swipedByHand: (view.contentItem as ListView).dragging
                                         || (view.contentItem as ListView).flicking

    // Every page change: byUser when the user swiped or dragged.
    signal pageChanged(int index, int previousIndex, bool byUser)

    property int _previousIndex: -1
    // Pages added while the carousel is being built move it by themselves.
    property bool _started: false
    // The style's slide, kept while a jump has set it to none.
    property int _slideDuration: -1

    // An index without a page is refused.
    function setCurrentIndex(index) {
        if (index >= 0 && index < view.count)
            view.setCurrentIndex(index)
    }
    // The same, at once, without sliding there. Also for the page shown:
    // pages that came or went before it can leave the view where it stood.
    function showPage(index) {
        if (index < 0 || index >= view.count)
            return
        const list = view.contentItem as ListView
        const page = view.itemAt(index)
        if (index === view.currentIndex && page && Math.abs(list.contentX - page.x) < 1)
            return
        _jump(index)
        list.positionViewAtIndex(index, ListView.Beginning)
    }
    function itemAt(index) {
        return view.itemAt(index)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SwipeView {
            id: view
            objectName: "pageCarouselView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            interactive: true
            // No Tab stop of its own: as a focus scope it would send Tab
            // back to the control left last on its page.
            focusPolicy: Qt.NoFocus
            activeFocusOnTab: false

            Repeater {
                id: pages
            }

            onCurrentIndexChanged: {
                const previous = carousel._previousIndex
                carousel._previousIndex = currentIndex
                if (carousel._started && previous !== currentIndex)
                    carousel.pageChanged(currentIndex, previous, (view.contentItem as ListView).moving)
            }
        }
        Loader {
            Layout.alignment: Qt.AlignHCenter
            active: carousel.indicator !== null
            visible: active
            sourceComponent: carousel.indicator
        }
    }

    function _jump(index) {
        const list = view.contentItem as ListView
        if (_slideDuration < 0)
            _slideDuration = list.highlightMoveDuration
        list.highlightMoveDuration = 0
        view.setCurrentIndex(index)
        Qt.callLater(() => { list.highlightMoveDuration = carousel._slideDuration })
    }

    Component.onCompleted: {
        // Opens on the initial page without sliding there.
        _jump(Math.max(0, Math.min(initialIndex, view.count - 1)))
        _previousIndex = view.currentIndex
        _started = true
    }
}
