import QtQuick
import QtQuick.Templates as T

// Closes `popup` at once, without its closing slide, when `ownerPage` is covered
// by another page or left: nothing of one page is drawn over another page
// or takes the first press meant for it.
QtObject {
    id: guard

    required property T.Popup popup
    required property Item ownerPage

    readonly property bool pageShown: !!ownerPage && ownerPage.visible && ownerPage.enabled

    onPageShownChanged: {
        if (pageShown || !popup.visible)
            return
        const exit = popup.exit
        popup.exit = null
        popup.close()
        popup.exit = exit
    }
}
