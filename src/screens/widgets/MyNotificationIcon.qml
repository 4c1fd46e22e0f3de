import QtQuick
import Korimba

// A notification category's icon in the category's colour.
MyIcon {
    property alias categoryId: controller.categoryId

    objectName: "notificationIcon"
    name: controller.iconName
    color: controller.hasColor ? controller.color : MyTheme.colors.onSurface

    NotificationIconController {
        id: controller
    }
}
