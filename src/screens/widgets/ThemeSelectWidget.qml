import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// "Appearance:" and a choice of the theme mode for the running process.
RowLayout {
    spacing: 12

    Label {
        text: AppStrings.appearance + ":"
        textFormat: Text.PlainText
        font: MyTheme.bodyLarge
        color: MyTheme.colors.onSurface
    }
    ComboBox {
        id: select
        objectName: "themeSelect"
        textRole: "text"
        valueRole: "mode"
        model: [
            { text: AppStrings.themeModeSystem, mode: ThemeModeProvider.System },
            { text: AppStrings.themeModeLight, mode: ThemeModeProvider.Light },
            { text: AppStrings.themeModeDark, mode: ThemeModeProvider.Dark }
        ]
        Component.onCompleted: currentIndex = indexOfValue(ThemeModeProvider.themeMode)
        onActivated: ThemeModeProvider.setThemeMode(currentValue)
        Connections {
            target: ThemeModeProvider
            function onThemeModeChanged() { select.currentIndex = select.indexOfValue(ThemeModeProvider.themeMode) }
        }
    }
}
