import QtQuick
import Korimba

// Above the notifications that await the user's response.
NotificationHeadingWidget {
    objectName: "activeHeader"
    iconName: "notification_important"
    text: AppStrings.awaitingResponse
    color: MyTheme.colors.tertiary
}
