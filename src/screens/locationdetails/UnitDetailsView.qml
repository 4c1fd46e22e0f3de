import QtQuick
import Korimba

// The unit's announcements and notifications.
LocationDetailsScreen {
    objectName: "UnitDetailsView"
    required property UnitDetailsVM vm
    details: vm
    tabKeys: false
}
