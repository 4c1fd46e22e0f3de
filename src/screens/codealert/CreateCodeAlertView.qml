import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// The code-alert form: the code, the location through facility, unit and
// room, an optional message, and Create.
Page {
    id: page
    objectName: "CreateCodeAlertView"
    title: AppStrings.newCodeAlert

    required property CreateCodeAlertVM vm

    readonly property bool _loading: vm.buttonState === CreateCodeAlertVM.ButtonState.loading

    background: Rectangle { color: MyTheme.colors.surface }

    header: ToolBar {
        background: Rectangle { color: MyTheme.colors.surface }
        RowLayout {
            anchors.fill: parent
            BackButton {
                id: backButton
                objectName: "backButton"
                onClicked: NavigationMgr.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: AppStrings.newCodeAlert
            }
            // Balances the back button, so the title is centred.
            Item { implicitWidth: backButton.implicitWidth }
        }
    }

    // One level of the location: label, hint, leading icon, a clear button
    // while a value is chosen; closed while it has no entries.
    component LevelSelect: ColumnLayout {
        id: level
        property string label
        property string hint
        property string iconName
        property var names: []
        property string selectedName
        property string key
        signal chosen(int index)
        spacing: 4
        Label {
            text: level.label
            textFormat: Text.PlainText
            font: MyTheme.labelLarge
            color: MyTheme.colors.onSurfaceVariant
        }
        ComboBox {
            id: combo
            objectName: level.key
            Accessible.name: level.label
            // The list's shadow layer would hide it on the software scene graph.
            popup.background.layer.enabled: MyTheme.shadows && combo.enabled
            PopupOutline { background: combo.popup.background }
            Layout.fillWidth: true
            model: level.names
            enabled: level.names.length > 0
            displayText: level.selectedName !== "" ? level.selectedName : "[" + level.hint + "]"
            leftPadding: 44
            rightPadding: level.selectedName !== "" ? 84 : 44
            background: Rectangle {
                implicitHeight: 52
                radius: 10
                color: "transparent"
                border.color: combo.activeFocus ? MyTheme.colors.primary : MyTheme.colors.outline
                border.width: combo.activeFocus ? 2 : 1
                opacity: combo.enabled ? 1 : 0.5
            }
            contentItem: Label {
                text: combo.displayText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                font: MyTheme.bodyLarge
                color: level.selectedName !== "" ? MyTheme.colors.onSurface : MyTheme.colors.onSurfaceVariant
            }
            delegate: ItemDelegate {
                id: entry
                required property int index
                required property string modelData
                objectName: level.key + "Entry" + index
                width: combo.width
                contentItem: Label {
                    text: entry.modelData
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: MyTheme.colors.onSurface
                }
            }
            onActivated: (index) => level.chosen(index)
            MyIcon {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: level.iconName
                color: MyTheme.colors.onSurfaceVariant
            }
            IconButton {
                objectName: level.key + "Clear"
                toolTipText: AppStrings.clear
                anchors.right: parent.right
                anchors.rightMargin: 36
                anchors.verticalCenter: parent.verticalCenter
                visible: level.selectedName !== ""
                contentItem: MyIcon { name: "clear"; color: MyTheme.colors.onSurfaceVariant }
                onClicked: level.chosen(-1)
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                x: (scroll.availableWidth - width) / 2
                width: Math.min(840, scroll.availableWidth - 32)
                spacing: 16

                Item { Layout.preferredHeight: 4 }
                Rectangle {
                    objectName: "codeOptions"
                    Layout.fillWidth: true
                    implicitHeight: codeFlow.implicitHeight + 16
                    radius: 10
                    color: MyTheme.colors.secondaryContainer
                    Flow {
                        id: codeFlow
                        anchors.fill: parent
                        anchors.margins: 8
                        spacing: 4
                        Repeater {
                            model: page.vm.codes
                            delegate: AbstractButton {
                                id: codeButton
                                required property int index
                                required property var modelData
                                readonly property bool selected: page.vm.selectedCategoryId === modelData.categoryId
                                objectName: "codeButton" + modelData.categoryId
                                implicitWidth: 74
                                implicitHeight: 74
                                // The ring's colour alone does not tell the codes apart.
                                text: modelData.name
                                hoverEnabled: true
                                Accessible.role: Accessible.Button
                                Accessible.name: text
                                Accessible.checkable: true
                                Accessible.checked: selected
                                PlainToolTip {
                                    objectName: "codeButtonToolTip"
                                    visible: codeButton.hovered || codeButton.visualFocus
                                    delay: 500
                                    text: codeButton.text
                                }
                                background: Rectangle {
                                    radius: 10
                                    color: codeButton.selected
                                           ? Qt.rgba(MyTheme.colors.onSecondaryContainer.r, MyTheme.colors.onSecondaryContainer.g,
                                                     MyTheme.colors.onSecondaryContainer.b, 188 / 255)
                                           : (codeButton.hovered ? Qt.rgba(0, 0, 0, 0.06) : "transparent")
                                }
                                contentItem: Item {
                                    MyNotificationIcon {
                                        anchors.centerIn: parent
                                        categoryId: codeButton.modelData.categoryId
                                        size: 54
                                    }
                                }
                                onClicked: page.vm.selectCodeAt(index)
                            }
                        }
                    }
                }

                Item {
                    objectName: "locationPart"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: true
                    Layout.maximumWidth: 600
                    implicitHeight: !page.vm.locationState.hasData ? noData.implicitHeight
                                    : page.vm.noAccess ? noAccess.implicitHeight : levels.implicitHeight

                    NoDataHandlerWidget {
                        id: noData
                        objectName: "locationNoData"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: !page.vm.locationState.hasData
                        dataState: page.vm.locationState
                        retryAction: () => page.vm.refreshLocationSelection()
                    }
                    RowLayout {
                        id: noAccess
                        objectName: "noAccess"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: page.vm.locationState.hasData && page.vm.noAccess
                        spacing: 8
                        MyIcon { name: "error"; size: 34; color: MyTheme.colors.error }
                        Label {
                            text: AppStrings.noAccessToAnyLocation
                            textFormat: Text.PlainText
                            font: MyTheme.bodyLarge
                            color: MyTheme.colors.error
                        }
                    }
                    ColumnLayout {
                        id: levels
                        anchors.left: parent.left
                        anchors.right: parent.right
                        visible: page.vm.locationState.hasData && !page.vm.noAccess
                        spacing: 14

                        LevelSelect {
                            Layout.fillWidth: true
                            key: "facilitySelect"
                            label: AppStrings.locationLevelFacility
                            hint: AppStrings.selectFacility
                            iconName: "apartment"
                            names: page.vm.facilityNames
                            selectedName: page.vm.selectedFacilityName
                            onChosen: (index) => page.vm.selectFacilityAt(index)
                        }
                        LevelSelect {
                            Layout.fillWidth: true
                            key: "unitSelect"
                            label: AppStrings.locationLevelUnit
                            hint: AppStrings.selectUnit
                            iconName: "home_work"
                            names: page.vm.unitNames
                            selectedName: page.vm.selectedUnitName
                            onChosen: (index) => page.vm.selectUnitAt(index)
                        }
                        LevelSelect {
                            Layout.fillWidth: true
                            key: "roomSelect"
                            label: AppStrings.locationLevelRoom
                            hint: AppStrings.selectRoom
                            iconName: "meeting_room"
                            names: page.vm.roomNames
                            selectedName: page.vm.selectedRoomName
                            onChosen: (index) => page.vm.selectRoomAt(index)
                        }
                        TextArea {
                            id: messageField
                            objectName: "codeAlertMessageField"
                            Accessible.name: placeholderText
                            Layout.fillWidth: true
                            // One to four lines.
                            Layout.maximumHeight: topPadding + bottomPadding + 4 * messageMetrics.lineSpacing
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            padding: 12
                            topPadding: 16
                            placeholderText: AppStrings.codeAlertMessageOptional
                            placeholderTextColor: MyTheme.colors.onSurfaceVariant
                            color: MyTheme.colors.onSurface
                            background: Rectangle {
                                implicitHeight: 52
                                color: MyTheme.colors.surfaceContainerHighest
                                radius: 4
                                Rectangle {
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.bottom: parent.bottom
                                    height: messageField.activeFocus ? 2 : 1
                                    color: messageField.activeFocus ? MyTheme.colors.primary : MyTheme.colors.onSurfaceVariant
                                }
                            }
                            onTextChanged: page.vm.setMessage(text)
                            FontMetrics {
                                id: messageMetrics
                                font: messageField.font
                            }
                        }
                    }
                }
                Item { Layout.preferredHeight: 8 }
            }
        }

        ColumnLayout {
            objectName: "createArea"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: Math.min(840, page.width - 32)
            Layout.topMargin: 12
            Layout.bottomMargin: 16
            spacing: 10

            Label {
                objectName: "codeAlertHint"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: Math.min(840, page.width - 32)
                visible: page.vm.selectedCategoryId === "" || page.vm.confirmationText !== ""
                text: page.vm.selectedCategoryId === "" ? AppStrings.selectAlertType : page.vm.confirmationText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: MyTheme.titleMedium
                color: MyTheme.colors.onSurface
            }
            Button {
                id: createButton
                objectName: "createCodeAlertButton"
                Accessible.name: AppStrings.createButton
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: 140
                Layout.minimumHeight: 52
                enabled: page.vm.buttonState === CreateCodeAlertVM.ButtonState.enabled
                background: Rectangle {
                    implicitHeight: 52
                    radius: 26
                    color: createButton.enabled ? (createButton.down ? Qt.darker(MyTheme.colors.primary, 1.15) : MyTheme.colors.primary)
                                                : Qt.rgba(MyTheme.colors.onSurface.r, MyTheme.colors.onSurface.g,
                                                          MyTheme.colors.onSurface.b, 0.12)
                }
                contentItem: RowLayout {
                    spacing: 8
                    opacity: createButton.enabled || page._loading ? 1 : 0.38
                    Item {
                        Layout.alignment: Qt.AlignVCenter
                        implicitWidth: 28
                        implicitHeight: 28
                        MyIcon {
                            objectName: "createCodeAlertIcon"
                            anchors.fill: parent
                            visible: !page._loading
                            name: "add"
                            size: 28
                            color: createButton.enabled ? MyTheme.colors.onPrimary : MyTheme.colors.onSurface
                        }
                        SizedLoadingIndicator {
                            objectName: "createCodeAlertProgress"
                            anchors.fill: parent
                            visible: page._loading
                            size: 28
                        }
                    }
                    Label {
                        text: AppStrings.createButton
                        textFormat: Text.PlainText
                        font.family: MyTheme.bodyFamily
                        font.pixelSize: 17
                        color: createButton.enabled ? MyTheme.colors.onPrimary : MyTheme.colors.onSurface
                    }
                }
                onClicked: page.vm.onCreateClicked()
            }
        }
    }
}
