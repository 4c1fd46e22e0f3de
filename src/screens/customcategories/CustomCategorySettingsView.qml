import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// One custom category's form: id, name, parent, icon number, colour and
// animation, then Delete (existing categories) and Create or Apply Changes.
Page {
    id: screen
    objectName: "CustomCategorySettingsView"

    required property CustomCategorySettingsVM vm
    // Pushed as a route: a back arrow on top. In the list's pane: none.
    property bool canPop: false

    background: Rectangle { color: MyTheme.colors.surface }

    header: ToolBar {
        visible: screen.canPop
        implicitHeight: 56
        background: Rectangle { color: MyTheme.colors.surface }
        BackButton {
            id: backButton
            objectName: "backButton"
            anchors.verticalCenter: parent.verticalCenter
            onClicked: NavigationMgr.goBack(false)
        }
        Label {
            objectName: "appBarTitle"
            anchors.left: backButton.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: screen.vm.isNew ? AppStrings.newCategory : AppStrings.customCategories
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: MyTheme.titleLarge
            color: MyTheme.colors.onSurface
        }
    }

    Connections {
        target: screen.vm
        function onSaved() { if (screen.canPop) NavigationMgr.goBack(false) }
    }

    NoDataHandlerWidget {
        anchors.fill: parent
        visible: !screen.vm.dataState.hasData
        dataState: screen.vm.dataState
        retryAction: () => screen.vm.refresh()
    }

    component ActionButton: Button {
        id: action
        property string iconName
        property bool busy: false
        property color fill: MyTheme.colors.primary
        property color ink: MyTheme.colors.onPrimary
        readonly property color textColor: enabled ? ink : Qt.alpha(MyTheme.colors.onSurface, 0.38)
        background: Rectangle {
            implicitHeight: 40
            radius: 20
            color: action.enabled ? action.fill : Qt.alpha(MyTheme.colors.onSurface, 0.12)
        }
        contentItem: RowLayout {
            spacing: 8
            Item {
                implicitWidth: 24
                implicitHeight: 24
                MyIcon { visible: !action.busy; name: action.iconName; color: action.textColor }
                SizedLoadingIndicator { visible: action.busy; size: 24 }
            }
            Label { text: action.text; textFormat: Text.PlainText; font: MyTheme.labelLarge; color: action.textColor }
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        visible: screen.vm.dataState.hasData
        contentWidth: availableWidth

        ColumnLayout {
            id: form
            x: Math.max(0, (scroll.availableWidth - width) / 2)
            width: Math.min(scroll.availableWidth, 840)
            spacing: 8
            property bool checked: false

            Item { Layout.preferredHeight: 8 }
            DefaultSettingWidget {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                title: AppStrings.categoryIdLabel
                infoText: AppStrings.categoryIdInfo
                CategoryTextField {
                    id: idField
                    fieldName: "categoryIdField"
                    label: AppStrings.categoryIdLabel
                    limit: 36
                    checked: form.checked
                    problem: screen.vm.idIsDotSegment ? AppStrings.categoryIdDotSegment : ""
                    text: screen.vm.categoryIdField
                    onEdited: t => screen.vm.updateId(t)
                }
            }
            DefaultSettingWidget {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                title: AppStrings.categoryNameLabel
                CategoryTextField {
                    id: nameField
                    fieldName: "categoryNameField"
                    label: AppStrings.categoryNameLabel
                    limit: 50
                    checked: form.checked
                    text: screen.vm.name
                    onEdited: t => screen.vm.updateName(t)
                }
            }
            DefaultSettingWidget {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                title: AppStrings.parentCategoryLabel
                infoText: AppStrings.parentCategoryInfo
                Item {
                    implicitWidth: 200
                    implicitHeight: 48
                    NoDataHandlerWidget {
                        anchors.fill: parent
                        visible: !screen.vm.parentChoicesState.hasData
                        isCompact: true
                        dataState: screen.vm.parentChoicesState
                    }
                    AppComboBox {
                        objectName: "parentCategoryDropdown"
                        Accessible.name: AppStrings.parentCategoryLabel
                        anchors.fill: parent
                        visible: screen.vm.parentChoicesState.hasData && count > 0
                        model: screen.vm.parentChoiceList
                        textRole: "name"
                        valueRole: "id"
                        currentIndex: screen.vm.parentIndex
                        onActivated: index => screen.vm.updateParentId(screen.vm.parentChoiceList[index].id)
                    }
                }
            }
            DefaultSettingWidget {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                title: AppStrings.categoryIconLabel
                infoText: AppStrings.categoryIconInfo
                TextField {
                    objectName: "categoryIconField"
                    Accessible.name: AppStrings.categoryIconLabel
                    width: 120
                    horizontalAlignment: TextInput.AlignRight
                    inputMethodHints: Qt.ImhDigitsOnly
                    validator: IntValidator { bottom: 0 }
                    text: String(screen.vm.iconId)
                    // Text that is no whole number is not taken.
                    onTextEdited: if (acceptableInput) screen.vm.updateIconId(parseInt(text))
                }
            }
            DefaultSettingWidget {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                title: AppStrings.categoryIconColorLabel
                Button {
                    id: colorButton
                    objectName: "categoryColorButton"
                    // A swatch only: its setting on hover and to a screen reader.
                    hoverEnabled: true
                    Accessible.name: AppStrings.categoryIconColorLabel
                    PlainToolTip {
                        visible: colorButton.hovered
                        delay: 600
                        text: AppStrings.categoryIconColorLabel
                    }
                    background: Rectangle { implicitHeight: 44; implicitWidth: 64; radius: 22; color: MyTheme.colors.secondaryContainer }
                    contentItem: Item {
                        implicitWidth: 32
                        implicitHeight: 32
                        Rectangle {
                            objectName: "categoryColorSwatch"
                            anchors.centerIn: parent
                            width: 32
                            height: 32
                            radius: 4
                            color: screen.vm.iconColor
                            border.color: MyTheme.colors.outline
                        }
                    }
                    onClicked: {
                        colorPicker.startAt(screen.vm.iconColor)
                        colorDialog.open()
                    }
                }
            }
            DefaultSettingWidget {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                title: AppStrings.categoryAnimationLabel
                infoText: AppStrings.categoryAnimationInfo
                AppComboBox {
                    objectName: "iconAnimationDropdown"
                    Accessible.name: AppStrings.categoryAnimationLabel
                    width: 180
                    readonly property var types: [CategoryIconAnimationTypes.None, CategoryIconAnimationTypes.Wiggle,
                                                  CategoryIconAnimationTypes.Swing]
                    model: [AppStrings.animationTypeNone, AppStrings.animationTypeWiggle, AppStrings.animationTypeSwing]
                    // An unknown type shows as none.
                    currentIndex: Math.max(0, types.indexOf(screen.vm.animationType))
                    onActivated: index => screen.vm.updateIconAnimationType(types[index])
                }
            }
            Item { Layout.preferredHeight: 8 }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 24
                ActionButton {
                    objectName: "categoryDeleteButton"
                    visible: !screen.vm.isNew
                    enabled: screen.vm.canDelete
                    busy: screen.vm.isDeleting
                    iconName: "delete_forever"
                    text: AppStrings.deleteSoundConfirm
                    fill: MyTheme.colors.error
                    ink: MyTheme.colors.onError
                    onClicked: screen.vm.onDeleteClicked()
                }
                ActionButton {
                    objectName: screen.vm.isNew ? "categoryCreateButton" : "categoryUpdateButton"
                    enabled: screen.vm.canApply
                    busy: screen.vm.isSaving
                    iconName: screen.vm.isNew ? "add" : "save"
                    text: screen.vm.isNew ? AppStrings.createCategory : AppStrings.applyChanges
                    onClicked: {
                        form.checked = true
                        screen.vm.onApplyClicked()
                    }
                }
            }
            Item { Layout.preferredHeight: 16 }
        }
    }

    Dialog {
        id: colorDialog
        objectName: "colorDialog"
        readonly property ClosesWithItsPage _guard: ClosesWithItsPage { popup: colorDialog; ownerPage: screen }
        // Its shadow layer would hide it on the software scene graph.
        background.layer.enabled: MyTheme.shadows
        modal: true
        anchors.centerIn: Overlay.overlay
        title: AppStrings.selectColor
        HueRingColorPicker { id: colorPicker }
        footer: Item {
            implicitHeight: 52
            Button {
                objectName: "colorDoneButton"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: AppStrings.colorPickerDone
                flat: true
                onClicked: colorDialog.accept()
            }
        }
        onAccepted: screen.vm.updateIconColor(colorPicker.color)
    }
}
