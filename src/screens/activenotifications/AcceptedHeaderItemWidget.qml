import QtQuick
import Korimba

// Above the notifications the user has accepted.
NotificationHeadingWidget {
    objectName: "acceptedHeader"
    iconName: "check_circle_outline"
    text: AppStrings.myResponsibilities
    color: MyTheme.colors.secondary
}
