import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korimba

// One profile implemented at the location: its name, preview, delete and
// default controls, then how its abstract roles map to the location's roles.
Rectangle {
    id: cardItem

    property LocationNotificationSettingsVM screenVm
    property LocationProfileImplementationItemVM card
    // What the mapping area reads once the card's view model has gone (the
    // removal animation outlives it).
    property qmlDataState _noState

    objectName: card ? "profileCard_" + card.profileId : "profileCard"
    implicitHeight: Math.max(80, content.implicitHeight + 24)
    height: implicitHeight
    radius: 12
    color: MyTheme.colors.surfaceContainerLow
    border.color: MyTheme.colors.outlineVariant
    border.width: 1

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "profileName"
                Layout.fillWidth: true
                text: cardItem.card ? cardItem.card.profileName : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: MyTheme.titleMedium
                color: MyTheme.colors.onSurface
            }
            IconButton {
                objectName: "previewProfileButton"
                enabled: false
                contentItem: MyIcon { name: "preview"; opacity: 0.38 }
                toolTipText: AppStrings.previewProfileImplementation
                // Disabled buttons get no hover; the tooltip still names it.
                hoverEnabled: true
            }
            IconButton {
                objectName: "deleteProfileButton"
                contentItem: MyIcon { name: "delete"; color: MyTheme.colors.error }
                toolTipText: AppStrings.deleteProfileImplementation
                onClicked: if (cardItem.card) cardItem.screenVm.confirmRemoval(cardItem.card.profileId)
            }
            CheckBox {
                objectName: "defaultProfileCheckbox"
                Accessible.name: AppStrings.defaultProfileQuestion
                checkState: cardItem.card && cardItem.card.isDefault ? Qt.Checked : Qt.Unchecked
                // The tick follows the server: a click only asks for the default.
                nextCheckState: function() { return checkState }
                onClicked: if (cardItem.card) cardItem.screenVm.onDefaultToggled(cardItem.card.profileId)
            }
            Label {
                text: AppStrings.defaultProfileQuestion
                textFormat: Text.PlainText
                font: MyTheme.bodyMedium
                color: MyTheme.colors.onSurface
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: MyTheme.colors.outlineVariant
        }

        // The role mapping.
        NoDataHandlerWidget {
            objectName: "roleMappingNoData"
            Layout.fillWidth: true
            visible: !!cardItem.card && !cardItem.card.mappingState.hasData
            dataState: cardItem.card ? cardItem.card.mappingState : cardItem._noState
            retryAction: () => cardItem.card.refresh()
        }
        Label {
            objectName: "noRolesText"
            Layout.fillWidth: true
            visible: !!cardItem.card && cardItem.card.mappingState.hasData && cardItem.card.rows.length === 0
            text: AppStrings.locationNoRolesFound
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font: MyTheme.bodyMedium
            color: MyTheme.colors.onSurfaceVariant
        }
        Repeater {
            model: cardItem.card && cardItem.card.mappingState.hasData ? cardItem.card.rows : []
            delegate: RowLayout {
                id: roleRow
                required property var modelData
                Layout.fillWidth: true
                spacing: 12

                Label {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 10
                    text: roleRow.modelData.abstractRole
                    textFormat: Text.PlainText
                    font.family: MyTheme.bodyFamily
                    font.pixelSize: 18
                    font.weight: Font.Medium
                    color: MyTheme.colors.onSurface
                }
                MyIcon {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 10
                    name: "arrow_forward"
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 14

                    Repeater {
                        model: roleRow.modelData.choosers
                        delegate: ComboBox {
                            id: chooser
                            required property var modelData
                            objectName: "roleChooser_" + roleRow.modelData.abstractRole + "_" + chooser.modelData.roleId
                            // The role it maps, not only the one it shows.
                            Accessible.name: roleRow.modelData.abstractRole + ", " + displayText
                            enabled: !!cardItem.card && !cardItem.card.isSaving
                            model: chooser.modelData.entries
                            textRole: "label"
                            currentIndex: chooser.modelData.selectedIndex
                            implicitWidth: Math.max(160, implicitContentWidth + 64)
                            // Enter opens the list as Space does, instead of
                            // reaching the card, which would open its location.
                            Keys.onReturnPressed: popup.open()
                            Keys.onEnterPressed: popup.open()
                            contentItem: Label {
                                leftPadding: 12
                                verticalAlignment: Text.AlignVCenter
                                text: chooser.modelData.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: MyTheme.bodyMedium
                                color: chooser.modelData.found ? MyTheme.colors.onSurface : MyTheme.colors.error
                            }
                            delegate: ItemDelegate {
                                id: choice
                                required property var modelData
                                required property int index
                                objectName: "roleChoice_" + choice.modelData.kind + "_" + choice.modelData.roleId
                                width: chooser.popup.width
                                contentItem: RowLayout {
                                    spacing: 8
                                    MyIcon {
                                        visible: choice.modelData.kind === "remove"
                                        name: "delete"
                                        size: 20
                                        color: MyTheme.colors.error
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        text: choice.modelData.label
                                        textFormat: Text.PlainText
                                        font: MyTheme.bodyMedium
                                        color: choice.modelData.kind === "role" ? MyTheme.colors.onSurface : MyTheme.colors.error
                                    }
                                }
                            }
                            onActivated: index => {
                                cardItem.card.choose(roleRow.modelData.abstractRole, chooser.modelData.roleId, index)
                                currentIndex = Qt.binding(() => chooser.modelData.selectedIndex)
                            }
                        }
                    }
                    Button {
                        id: addRole
                        objectName: roleRow.modelData.addKey
                        enabled: roleRow.modelData.canAdd && !!cardItem.card && !cardItem.card.isSaving
                        padding: 8
                        topInset: 0
                        bottomInset: 0
                        background: Rectangle {
                            implicitWidth: 40
                            implicitHeight: 40
                            radius: 20
                            color: addRole.enabled ? (addRole.down ? Qt.darker(MyTheme.colors.secondaryContainer, 1.1)
                                                                   : MyTheme.colors.secondaryContainer)
                                                   : MyTheme.colors.surfaceContainerHighest
                        }
                        contentItem: MyIcon {
                            name: "add"
                            color: MyTheme.colors.onSecondaryContainer
                            opacity: addRole.enabled ? 1 : 0.38
                        }
                        ToolTip.visible: hovered
                        ToolTip.text: roleRow.modelData.canAdd ? AppStrings.locationAddNewRole : AppStrings.locationNoMoreRoles
                        Accessible.name: ToolTip.text
                        hoverEnabled: true
                        onClicked: cardItem.card.addNextRole(roleRow.modelData.abstractRole)
                    }
                }
            }
        }
    }
}
