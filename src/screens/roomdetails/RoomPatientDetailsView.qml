import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The patient tab: the form of the room's patient and, under it, the
// admit, discharge and update buttons.
Item {
    id: tab
    objectName: "RoomPatientDetailsView"

    required property RoomPatientDetailsVM vm
    // Admit or Update was pressed on the current form.
    property bool validated: false

    // Whether the form may be sent; its rules show from now on.
    function validate() {
        validated = true
        return vm.lastName.length > 0
    }

    NoDataHandlerWidget {
        objectName: "patientNoData"
        anchors.fill: parent
        visible: !tab.vm.formState.hasData
        dataState: tab.vm.formState
        retryAction: function() { tab.vm.reloadPatientDetails() }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: tab.vm.formState.hasData
        spacing: 8

        // A load that failed while the form is shown: the form stays.
        NoDataHandlerWidget {
            objectName: "patientLoadError"
            Layout.fillWidth: true
            Layout.maximumWidth: 840
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            visible: tab.vm.loadErrorState.hasError
            isCompact: true
            dataState: tab.vm.loadErrorState
            retryAction: function() { tab.vm.retryAssignments() }
        }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            clip: true

            Item {
                // Clear of the scroll bar, which is always shown.
                width: scroll.availableWidth - 12
                implicitHeight: formLoader.implicitHeight + 32
                // A fresh form for every new generation, so its fields start
                // from the new values; edits keep the generation.
                Loader {
                    id: formLoader
                    property int generation: tab.vm.formGeneration
                    onGenerationChanged: {
                        tab.validated = false
                        active = false
                        active = true
                    }
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 16
                    width: Math.min(parent.width - 32, 840)
                    sourceComponent: EditablePatientDetailsView {
                        vm: tab.vm
                        validated: tab.validated
                    }
                }
            }
        }

        component ActionButton: Button {
            id: action
            property int buttonState: ButtonStates.Hidden
            property string iconName
            property color iconColor: MyTheme.colors.onSecondaryContainer
            // Clicks are ignored while set: see the row's settling.
            property bool settling: false
            // A click that counts.
            signal triggered()
            visible: buttonState !== ButtonStates.Hidden
            enabled: buttonState === ButtonStates.Enabled
            readonly property bool isLoading: buttonState === ButtonStates.Loading
            onClicked: if (!settling) triggered()
            contentItem: RowLayout {
                spacing: 8
                Item {
                    implicitWidth: 24
                    implicitHeight: 24
                    MyIcon {
                        anchors.centerIn: parent
                        visible: !action.isLoading
                        name: action.iconName
                        color: action.iconColor
                        opacity: action.enabled ? 1 : 0.5
                    }
                    SizedLoadingIndicator {
                        anchors.centerIn: parent
                        visible: action.isLoading
                        size: 24
                        strokeWidth: 3
                    }
                }
                Label {
                    text: action.text
                    textFormat: Text.PlainText
                    font: MyTheme.labelLarge
                    color: MyTheme.colors.onSecondaryContainer
                    opacity: action.enabled ? 1 : 0.5
                }
            }
            background: Rectangle {
                implicitHeight: 40
                radius: 20
                color: action.down ? Qt.darker(MyTheme.colors.secondaryContainer, 1.1) : MyTheme.colors.secondaryContainer
                opacity: action.enabled || action.isLoading ? 1 : 0.6
            }
        }

        Flow {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: tab.width - 16
            Layout.bottomMargin: 12
            spacing: 12

            // Admitting shows Discharge where Admit was (and discharging Admit
            // where Discharge was): for a moment after the buttons change, a
            // click is taken for the second one of a double click and ignored,
            // so it cannot land on the button that took the first one's place.
            readonly property int shownButtons: (tab.vm.admitState !== ButtonStates.Hidden ? 1 : 0)
                                                | (tab.vm.dischargeState !== ButtonStates.Hidden ? 2 : 0)
                                                | (tab.vm.updateState !== ButtonStates.Hidden ? 4 : 0)
            property int _shownBefore: 0
            Component.onCompleted: _shownBefore = shownButtons
            onShownButtonsChanged: {
                // Not when they first appear: nothing was clicked there.
                if (_shownBefore !== 0 && shownButtons !== 0)
                    settle.restart()
                _shownBefore = shownButtons
            }
            Timer {
                id: settle
                objectName: "patientButtonsSettle"
                // Longer than a desktop's usual double-click interval (400 ms).
                interval: 500
            }

            ActionButton {
                objectName: "admitPatientButton"
                text: AppStrings.admitPatient
                iconName: "person_add"
                iconColor: "#43A047"
                buttonState: tab.vm.admitState
                settling: settle.running
                onTriggered: if (tab.validate()) tab.vm.onAdmitPressed()
            }
            ActionButton {
                objectName: "dischargePatientButton"
                text: AppStrings.dischargePatient
                iconName: "person_remove"
                iconColor: MyTheme.colors.error
                buttonState: tab.vm.dischargeState
                settling: settle.running
                onTriggered: tab.vm.onDischargePressed()
            }
            ActionButton {
                objectName: "updatePatientButton"
                text: AppStrings.updatePatient
                iconName: "save"
                buttonState: tab.vm.updateState
                settling: settle.running
                onTriggered: if (tab.validate()) tab.vm.onUpdatePressed()
            }
        }
    }
}
