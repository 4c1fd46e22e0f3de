import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The custom categories by name. Wide: the list beside the form of the
// selection; narrow: the list, and a selection opens its own screen.
AdaptiveConfigScaffold {
    id: screen
    objectName: "AllCustomCategoriesView"

    required property AllCustomCategoriesVM vm

    title: AppStrings.customCategories
    centerTitle: true

    // Narrow: every tap opens the screen of the selection after the frame,
    // also a tap on the selection kept from the wide layout (an equal
    // selection tells nobody).
    function _chosen(opensScreen) {
        if (opensScreen)
            openLater.restart()
    }
    Timer {
        id: openLater
        interval: 0
        onTriggered: if (screen.vm.hasSelection) screen.vm.openSelectionAsScreen()
    }

    component CategoryList: Item {
        id: listPane
        property bool opensScreens: false
        Button {
            id: newButton
            objectName: "createNewCategoryButton"
            Accessible.name: AppStrings.newCategory
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            z: 1
            padding: 16
            onClicked: {
                screen.vm.createNewCategory()
                screen._chosen(listPane.opensScreens)
            }
            background: Rectangle { implicitHeight: 56; radius: 16; color: MyTheme.colors.primaryContainer }
            contentItem: RowLayout {
                spacing: 12
                MyIcon { name: "add"; color: MyTheme.colors.onPrimaryContainer }
                Label { text: AppStrings.newCategory; textFormat: Text.PlainText; font: MyTheme.labelLarge; color: MyTheme.colors.onPrimaryContainer }
            }
        }
        NoDataHandlerWidget {
            anchors.fill: parent
            visible: !screen.vm.dataState.hasData
            dataState: screen.vm.dataState
        }
        Label {
            objectName: "noCategoriesText"
            anchors.centerIn: parent
            width: parent.width - 32
            visible: screen.vm.isEmpty
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: AppStrings.noCustomCategories
            textFormat: Text.PlainText
            font: MyTheme.bodyLarge
            color: MyTheme.colors.onSurfaceVariant
        }
        RowListView {
            objectName: "customCategoryList"
            Accessible.name: AppStrings.customCategories
            anchors.fill: parent
            visible: screen.vm.dataState.hasData && !screen.vm.isEmpty
            clip: true
            spacing: 4
            topMargin: 8
            bottomMargin: 88
            model: screen.vm.categories
            add: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 300 } }
            remove: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 300 } }
            displaced: Transition { NumberAnimation { property: "y"; duration: 300 } }
            delegate: ItemDelegate {
                id: card
                required property string categoryId
                required property string name
                readonly property bool selected: screen.vm.hasSelection && screen.vm.selectedCategoryId === categoryId
                objectName: "category_" + categoryId
                width: ListView.view.width - 24
                x: 12
                height: 56
                onClicked: choose()
                function choose() {
                    screen.vm.setSelectedCategory(card.categoryId)
                    screen._chosen(listPane.opensScreens)
                }
                Keys.onReturnPressed: choose()
                Keys.onEnterPressed: choose()
                Accessible.role: Accessible.ListItem
                Accessible.name: card.name
                Accessible.selectable: true
                Accessible.selected: card.selected
                FocusRing { shown: card.activeFocus; inset: 0; radius: 12 }
                background: Rectangle {
                    radius: 12
                    color: MyTheme.colors.surface
                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: Qt.alpha(MyTheme.colors.primary, card.selected ? 140 / 255 : 50 / 255)
                        Behavior on color { ColorAnimation { duration: 500 } }
                    }
                }
                contentItem: Label {
                    text: card.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                    font: MyTheme.bodyLarge
                    color: MyTheme.colors.onSurface
                }
            }
        }
    }

    body: ResponsiveLayout {
        id: layout
        breakpoint: 800
        onIsWideChanged: screen.vm.setPaneShown(isWide)
        Component.onCompleted: screen.vm.setPaneShown(isWide)
        wideLayoutBuilder: Component {
            RowLayout {
                spacing: 0
                CategoryList { Layout.preferredWidth: 300; Layout.fillHeight: true }
                Rectangle { Layout.preferredWidth: 1; Layout.fillHeight: true; color: MyTheme.colors.outlineVariant }
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Label {
                        objectName: "selectCategoryText"
                        anchors.centerIn: parent
                        visible: !screen.vm.paneVM
                        text: AppStrings.selectNotificationCategory
                        textFormat: Text.PlainText
                        font: MyTheme.bodyLarge
                        color: MyTheme.colors.onSurfaceVariant
                    }
                    // A form of its own for every selection: nothing of the
                    // form before (its check of required fields) stays.
                    Repeater {
                        model: screen.vm.paneVM ? [screen.vm.paneVM] : []
                        delegate: CustomCategorySettingsView {
                            required property var modelData
                            anchors.fill: parent
                            vm: modelData
                        }
                    }
                }
            }
        }
        narrowLayoutBuilder: Component {
            CategoryList { opensScreens: true }
        }
    }
}
