import QtQuick
import QtQuick.Layouts
import Korimba

// The actions the server offers, left-aligned: Close, Reset, Complete,
// Escalate, Accept.
RowLayout {
    id: actions

    required property NotificationDetailsVM vm
    // Only what can succeed: an action needs the notification shown first,
    // so none is offered while its content is missing (a type this version
    // cannot show, a content that failed to load).
    readonly property bool _hasOptions: vm.optionsState.hasData && vm.contentLoaded

    spacing: 8

    NotificationActionButtonWidget {
        objectName: "closeButton"
        visible: actions.vm.showClose
        vm: actions.vm
        type: NotificationDetailsVM.Close
        text: AppStrings.close
        iconName: "close"
        iconColor: MyTheme.colors.primary
    }
    NotificationActionButtonWidget {
        objectName: "resetButton"
        visible: actions._hasOptions && actions.vm.canReset
        vm: actions.vm
        type: NotificationDetailsVM.Reset
        text: AppStrings.resetAction
        iconName: "restart_alt"
        iconColor: NotificationColors.stateChange
    }
    NotificationActionButtonWidget {
        objectName: "completeButton"
        visible: actions._hasOptions && actions.vm.canComplete
        vm: actions.vm
        type: NotificationDetailsVM.Complete
        text: AppStrings.completeAction
        iconName: "how_to_reg"
        iconColor: NotificationColors.ended
    }
    NotificationActionButtonWidget {
        objectName: "escalateButton"
        visible: actions._hasOptions && actions.vm.canEscalate
        vm: actions.vm
        type: NotificationDetailsVM.Escalate
        text: AppStrings.escalateAction
        iconName: "arrow_upward"
        iconColor: NotificationColors.stateChange
    }
    NotificationActionButtonWidget {
        objectName: "acceptButton"
        visible: actions._hasOptions && actions.vm.canAccept
        vm: actions.vm
        type: NotificationDetailsVM.Accept
        text: AppStrings.acceptAction
        iconName: "check_circle_outline"
        iconColor: NotificationColors.accepted
    }
    Item { Layout.fillWidth: true }
}
