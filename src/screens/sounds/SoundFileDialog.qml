import QtQuick
import QtQuick.Dialogs
import Korimba

// The file dialog of a sound upload: one WAV or MP3 file, answered to the
// view model as its URL (empty when cancelled).
FileDialog {
    id: dialog
    objectName: "soundFileDialog"

    property var vm

    fileMode: FileDialog.OpenFile
    nameFilters: [AppStrings.soundFileFilter]
    modality: Qt.ApplicationModal
    onVisibleChanged: if (visible) QtFileDialogs.mendOpenDialogs(parentWindow)
    onAccepted: vm.onFilePicked(selectedFile)
    onRejected: vm.onFilePicked("")
}
