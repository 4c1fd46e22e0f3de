import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// The patient form: each change goes to the view model at once. The fields
// start from the view model's values when the form is made and follow the
// values it takes later without a fresh form.
ColumnLayout {
    id: form
    objectName: "EditablePatientDetailsView"

    required property RoomPatientDetailsVM vm
    // Set by the tab at the first Admit or Update press of this form: only
    // then are the rules' messages shown.
    property bool validated: false

    spacing: 16

    component FormField: TextField {
        id: input
        property string field
        // The label above it, for a screen reader.
        property string label
        Accessible.name: label
        Layout.fillWidth: true
        font: MyTheme.bodyLarge
        color: MyTheme.colors.onSurface
        leftPadding: 12
        // Even above and below, so the text sits in the middle of the field.
        topPadding: 12
        bottomPadding: 12
        placeholderTextColor: MyTheme.colors.onSurfaceVariant
        background: Rectangle {
            implicitHeight: 52
            radius: 4
            color: MyTheme.colors.surfaceContainerHighest
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: input.activeFocus ? 2 : 1
                color: input.activeFocus ? MyTheme.colors.primary : MyTheme.colors.onSurfaceVariant
            }
        }
        Component.onCompleted: text = form.vm[field]
        onTextEdited: form.vm.setField(field, text)
        // A field this user did not edit takes a value changed elsewhere;
        // typing only sets what the field already shows.
        readonly property string formValue: form.vm && field.length > 0 ? form.vm[field] : ""
        onFormValueChanged: if (text !== formValue) text = formValue
    }

    component FieldLabel: Label {
        textFormat: Text.PlainText
        font: MyTheme.bodySmall
        color: MyTheme.colors.onSurfaceVariant
    }

    ColumnLayout {
        spacing: 2
        FieldLabel { text: AppStrings.patientFirstName }
        FormField { objectName: "firstNameField"; label: AppStrings.patientFirstName; field: "firstName" }
    }

    ColumnLayout {
        spacing: 2
        FieldLabel { text: AppStrings.patientLastName }
        FormField { id: lastName; objectName: "lastNameField"; label: AppStrings.patientLastName; field: "lastName" }
        Label {
            objectName: "lastNameError"
            visible: form.validated && lastName.text.length === 0
            text: AppStrings.fieldRequired
            textFormat: Text.PlainText
            font: MyTheme.bodySmall
            color: MyTheme.colors.error
        }
    }

    ColumnLayout {
        spacing: 2
        FieldLabel { text: AppStrings.patientDateOfBirth }
        TextField {
            id: dateField
            objectName: "dateOfBirthField"
            Accessible.name: AppStrings.patientDateOfBirth
            Layout.fillWidth: true
            readOnly: true
            leftPadding: 12
            topPadding: 12
            bottomPadding: 12
            text: form.vm.dateOfBirthText
            font: MyTheme.bodyLarge
            color: MyTheme.colors.onSurface
            background: Rectangle {
                implicitHeight: 52
                radius: 4
                color: MyTheme.colors.surfaceContainerHighest
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 1
                    color: MyTheme.colors.onSurfaceVariant
                }
            }
            MyIcon {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "calendar_month"
                color: MyTheme.colors.onSurfaceVariant
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: picker.openAt(form.vm.dateOfBirthParts, dateField)
            }
            // The picker from the keyboard too, as a date field opens one.
            Keys.onSpacePressed: picker.openAt(form.vm.dateOfBirthParts, dateField)
            Keys.onReturnPressed: picker.openAt(form.vm.dateOfBirthParts, dateField)
            Keys.onEnterPressed: picker.openAt(form.vm.dateOfBirthParts, dateField)
            Keys.onPressed: event => {
                if ((event.key === Qt.Key_Down && (event.modifiers & Qt.AltModifier)) || event.key === Qt.Key_F4)
                    picker.openAt(form.vm.dateOfBirthParts, dateField)
                else
                    event.accepted = false
            }
        }
    }

    ColumnLayout {
        spacing: 2
        FieldLabel { text: AppStrings.patientMrn }
        FormField { objectName: "mrnField"; label: AppStrings.patientMrn; field: "mrn" }
    }

    ColumnLayout {
        spacing: 2
        FieldLabel { text: AppStrings.patientSsn }
        FormField {
            id: ssn
            objectName: "ssnField"
            field: "ssn"
            label: AppStrings.patientSsn
            // Its name while the number is hidden (HiddenTextAccessible).
            readonly property string hiddenTextName: label
            property bool shown: false
            echoMode: shown ? TextInput.Normal : TextInput.Password
            rightPadding: 48
            IconButton {
                objectName: "ssnVisibilityToggle"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                contentItem: MyIcon {
                    name: ssn.shown ? "visibility_off" : "visibility"
                    color: MyTheme.colors.onSurfaceVariant
                }
                toolTipText: ssn.shown ? AppStrings.hideSsn : AppStrings.showSsn
                onClicked: ssn.shown = !ssn.shown
            }
        }
    }

    ColumnLayout {
        spacing: 2
        FieldLabel { text: AppStrings.patientOtherId }
        FormField { objectName: "otherIdField"; label: AppStrings.patientOtherId; field: "alternateId" }
    }

    ColumnLayout {
        spacing: 2
        FieldLabel { text: AppStrings.patientNotificationProfile }
        Item {
            Layout.fillWidth: true
            implicitHeight: 52
            NoDataHandlerWidget {
                anchors.fill: parent
                visible: !form.vm.profilesState.hasData
                isCompact: true
                dataState: form.vm.profilesState
                retryAction: function() { form.vm.reloadProfileSettings() }
            }
            AppComboBox {
                id: profiles
                objectName: "notificationProfileField"
                Accessible.name: AppStrings.patientNotificationProfile
                anchors.fill: parent
                visible: form.vm.profilesState.hasData
                model: form.vm.profiles
                textRole: "name"
                valueRole: "id"
                // Nothing is selected when no entry matches. The box picks entry
                // 0 when its list fills, so the binding goes back on then.
                currentIndex: form.vm.profileIndex
                onModelChanged: currentIndex = Qt.binding(() => form.vm.profileIndex)
                displayText: currentIndex < 0 ? "" : currentText
                onActivated: index => form.vm.setField("notificationProfileId", model[index].id)
            }
        }
    }

    PatientDatePicker {
        id: picker
        readonly property ClosesWithItsPage _guard: ClosesWithItsPage { popup: picker; ownerPage: form }
        onPicked: (year, month, day) => form.vm.setDateOfBirth(year, month, day)
    }
}
