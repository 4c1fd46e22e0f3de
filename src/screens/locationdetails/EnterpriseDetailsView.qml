import QtQuick
import Korimba

// The enterprise's announcements and notifications.
LocationDetailsScreen {
    objectName: "EnterpriseDetailsView"
    required property EnterpriseDetailsVM vm
    details: vm
    tabKeys: false
}
