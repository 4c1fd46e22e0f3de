import QtQuick
import QtQuick.Dialogs

// The file dialog of a sound upload: one WAV or MP3 file, answered to the
// view model as its URL (empty when cancelled).
FileDialog {
    id: dialog

    property var vm

    fileMode: FileDialog.OpenFile
    nameFilters: ["Sounds (*.wav *.mp3)"]
    modality: Qt.ApplicationModal
    onAccepted: vm.onFilePicked(selectedFile)
    onRejected: vm.onFilePicked("")
}
