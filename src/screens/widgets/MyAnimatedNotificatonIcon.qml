import QtQuick
import Korimba

// A notification's icon that moves while that notification is ringing: the
// moving form exists only then, so its animation runs only then.
Item {
    id: animated

    property alias notificationId: controller.notificationId
    property alias categoryId: controller.categoryId
    // The still icon, as a rule a MyNotificationIcon.
    property Component icon

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    AnimatedNotificationIconController {
        id: controller
    }

    Loader {
        id: loader
        anchors.centerIn: parent
        sourceComponent: !controller.isMoving ? animated.icon
            : controller.movement === AnimatedNotificationIconController.Wiggle ? wiggling : swinging
    }
    Component {
        id: wiggling
        WiggleAnimationWidget {
            objectName: "wiggleAnimation"
            Loader { sourceComponent: animated.icon }
        }
    }
    Component {
        id: swinging
        SwingAnimationWidget {
            objectName: "swingAnimation"
            Loader { sourceComponent: animated.icon }
        }
    }
}
