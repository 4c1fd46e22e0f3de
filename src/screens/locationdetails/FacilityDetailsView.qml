import QtQuick
import Korimba

// The facility's announcements and notifications, the tabs with their keys.
LocationDetailsScreen {
    objectName: "FacilityDetailsView"
    required property FacilityDetailsVM vm
    details: vm
    tabKeys: true
}
