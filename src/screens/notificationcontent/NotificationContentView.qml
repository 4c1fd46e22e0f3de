import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// A notification's content in the shape of its type, or progress, or the
// error with Retry. `nested`: shown inside an undeliverable notice, which
// then embeds no further notice.
Item {
    id: view

    required property NotificationContentVM vm
    property bool nested: false

    // NotificationType numbers.
    readonly property int _simpleText: 1
    readonly property int _labReport: 2
    readonly property int _patientAlarm: 3
    readonly property int _undeliverable: 4

    implicitWidth: loader.implicitWidth
    // Room for progress or an error; content takes what it needs.
    implicitHeight: view.vm.state.hasData ? loader.implicitHeight : Math.max(loader.implicitHeight, 120)

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: !view.vm.state.hasData ? noData
            : view.vm.contentType === view._simpleText ? simpleText
            : view.vm.contentType === view._labReport ? labReport
            : view.vm.contentType === view._patientAlarm ? patientAlarm
            : view.vm.contentType === view._undeliverable ? undeliverable
            : unknownType
    }
    Component {
        id: noData
        NoDataHandlerWidget {
            objectName: "contentNoData"
            dataState: view.vm.state
            retryAction: function() { view.vm.refreshNotificationData() }
        }
    }
    Component {
        id: unknownType
        Label {
            objectName: "unknownNotificationType"
            text: AppStrings.unknownNotificationType
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font: MyTheme.bodyLarge
            color: MyTheme.colors.onSurface
        }
    }
    Component {
        id: simpleText
        SimpleTextNotificationView { vm: view.vm }
    }
    Component {
        id: labReport
        LabReportNotificationView { vm: view.vm }
    }
    Component {
        id: patientAlarm
        PatientAlarmNotificationView { vm: view.vm }
    }
    Component {
        id: undeliverable
        UndeliverableNotificationView { vm: view.vm; nested: view.nested }
    }
}
