import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The user's notifications awaiting a response, one details page each, the
// most urgent first, with a strip of their icons below. The carousel is
// built once, on the page shown; a notification that stays keeps its page
// (its actions under way, its open history) while others come and go.
Page {
    id: page
    objectName: "FullscreenNotificationView"
    title: AppStrings.awaitingResponse

    required property FullscreenNotificationVM vm

    background: Rectangle { color: MyTheme.colors.surface }

    focus: true
    Keys.onEscapePressed: page.vm.onBack()
    // The arrows page through the alerts wherever the focus is in the view.
    Keys.onLeftPressed: page._step(-1)
    Keys.onRightPressed: page._step(1)
    function _step(by) {
        const carousel = carouselLoader.item as PageCarousel
        if (carousel)
            carousel.setCurrentIndex(carousel.currentIndex + by)
    }

    // The control of a page the keyboard was on. A page that slides out, or
    // is built again as alerts come and go, drops it; the focus then goes to
    // the same control on the page shown, or to its first, so that Tab goes
    // on from there and not from the top.
    readonly property Item _focused: Window.activeFocusItem
    property string _focusedName: ""
    on_FocusedChanged: {
        if (!_focused)
            return
        if (_focused.activeFocusOnTab)
            _focusedName = _inside(_focused, carouselLoader) ? _focused.objectName : ""
        else if (_focusedName !== "" && _inside(_focused, page))
            refocusLater.restart()
    }
    function _inside(item, ancestor) {
        for (let at = item; at; at = at.parent) {
            if (at === ancestor)
                return true
        }
        return false
    }
    function _named(item, name) {
        if (item.objectName === name && item.visible && item.enabled && item.activeFocusOnTab)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = _named(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    function _refocus() {
        const carousel = carouselLoader.item as PageCarousel
        const focused = Window.activeFocusItem
        // Not when a sheet, a menu or a dialog has it.
        if (!carousel || _focusedName === "" || (focused && (focused.activeFocusOnTab || !_inside(focused, page))))
            return
        const shown = carousel.itemAt(carousel.currentIndex) as Item
        if (!shown || !shown.enabled)
            return
        let target = _named(shown, _focusedName)
        if (!target) {
            const first = shown.nextItemInFocusChain(true)
            target = first && _inside(first, shown) ? first : null
        }
        if (target)
            target.forceActiveFocus(Qt.TabFocusReason)
    }
    Timer {
        id: refocusLater
        interval: 0
        onTriggered: page._refocus()
    }

    header: ToolBar {
        background: Rectangle { color: MyTheme.colors.surface }
        BackButton {
            objectName: "fullscreenBack"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            id: backButton
            onClicked: page.vm.onBack()
            // Its own shade and ring: the style's ripple draws its focus
            // shade at the window's corner on the software renderer.
            background: Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 20
                color: MyTheme.colors.onSurface
                opacity: backButton.down ? 0.12 : backButton.hovered ? 0.08 : 0
            }
            FocusRing { shown: backButton.visualFocus; inset: 2 }
        }
    }

    function _follow() {
        const state = vm.dataState
        if (!state.hasData)
            return
        if (vm.pageCount === 0) {
            // The view model has usually gone back already; it goes once.
            closeLater.restart()
            return
        }
        if (!carouselLoader.item) {
            carouselLoader.active = true
            return
        }
        // On the view model's page, which the carousel may have left by
        // itself while the pages changed.
        (carouselLoader.item as PageCarousel).showPage(vm.currentIndex)
    }

    // After the current frame.
    Timer {
        id: closeLater
        interval: 0
        onTriggered: page.vm.closeIfEmpty()
    }

    Connections {
        target: page.vm
        function onPagesChanged() { page._follow() }
    }
    Component.onCompleted: _follow()

    NoDataHandlerWidget {
        anchors.fill: parent
        visible: !page.vm.dataState.hasData
        dataState: page.vm.dataState
        retryAction: () => page.vm.refresh()
    }

    Loader {
        id: carouselLoader
        anchors.fill: parent
        active: false
        visible: page.vm.dataState.hasData && page.vm.pageCount > 0
        sourceComponent: PageCarousel {
            id: pagesCarousel
            objectName: "fullscreenCarousel"
            model: page.vm.items
            initialIndex: page.vm.currentIndex
            indicator: page.vm.pageCount > 1 ? iconStrip : null
            pageDelegate: Item {
                id: pageItem
                required property int index
                required property string notificationId
                required property string notificationType

                // Only the page shown takes focus and keys: Tab never walks
                // into a page beside it, also while one slides in. While a
                // hand swipes and two are seen, both draw as they are. The page
                // that takes a removed one's place keeps the current index, and
                // the view's own "current item" flag is not set on it again.
                enabled: SwipeView.isCurrentItem || index === pagesCarousel.currentIndex || pagesCarousel.swipedByHand

                // A page is built when it is shown or next to it: building
                // every page at once held the event loop while a new alert
                // had to ring. Once built, a page stays while it is in the
                // view (its actions under way, its open history).
                property bool _wanted: false
                readonly property bool _near: pagesCarousel._started && Math.abs(index - pagesCarousel.currentIndex) <= 1
                on_NearChanged: if (_near) _wanted = true
                Component.onCompleted: _wanted = _near

                Loader {
                    anchors.fill: parent
                    active: pageItem._wanted
                    sourceComponent: Item {
                        EmbeddedDetailsPage {
                            id: details
                            notificationId: pageItem.notificationId
                            notificationType: pageItem.notificationType
                        }
                        Loader {
                            anchors.fill: parent
                            Component.onCompleted: setSource(details.component, details.properties)
                        }
                    }
                }
            }
            onPageChanged: (index, previousIndex, byUser) => {
                page.vm.onPageChanged(index, byUser)
                refocusLater.restart()
            }
            // An alert that leaves at the current index takes the keyboard
            // along; the one in its place gets it.
            onCountChanged: if (!page._focused) refocusLater.restart()
        }
    }

    Component {
        id: iconStrip
        ListView {
            objectName: "fullscreenIconStrip"
            // Which alert of how many is shown, as the strip tells by sight.
            Accessible.role: Accessible.List
            Accessible.name: AppStrings.alertOfCount(page.vm.currentIndex + 1, page.vm.pageCount)
            orientation: ListView.Horizontal
            implicitWidth: Math.min(contentWidth, page.width - 16)
            implicitHeight: 52
            spacing: 8
            clip: true
            interactive: contentWidth > width
            model: page.vm.items
            delegate: Item {
                id: stripIcon
                required property int index
                required property string notificationId
                required property string categoryId
                readonly property bool isCurrent: index === page.vm.currentIndex
                readonly property int iconSize: isCurrent ? 40 : 20

                objectName: "stripIcon_" + notificationId
                Accessible.role: Accessible.ListItem
                Accessible.name: category.categoryName
                Accessible.selectable: true
                Accessible.selected: isCurrent
                NotificationIconController {
                    id: category
                    categoryId: stripIcon.categoryId
                }
                width: 44
                height: 52
                MyAnimatedNotificatonIcon {
                    anchors.centerIn: parent
                    notificationId: stripIcon.notificationId
                    categoryId: stripIcon.categoryId
                    icon: Component {
                        MyNotificationIcon {
                            categoryId: stripIcon.categoryId
                            size: stripIcon.iconSize
                        }
                    }
                }
            }
        }
    }
}
