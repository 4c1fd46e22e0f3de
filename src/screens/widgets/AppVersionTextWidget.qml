import QtQuick
import Korimba

// "Version: <version>" in bold white, or "System error" when the version is
// not known.
Text {
    objectName: "appVersionText"
    text: AppVersionInfo.version !== "" ? AppStrings.version + ": " + AppVersionInfo.version : AppStrings.systemError
    textFormat: Text.PlainText
    font.family: MyTheme.bodyFamily
    font.pixelSize: 14
    font.bold: true
    color: "white"
}
