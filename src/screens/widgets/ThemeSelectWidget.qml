import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korimba

// "Appearance:" and a choice of the theme mode for the running process.
RowLayout {
    spacing: 12

    Label {
        objectName: "themeSelectLabel"
        text: AppStrings.appearance + ":"
        textFormat: Text.PlainText
        font.family: MyTheme.bodyFamily
        font.pixelSize: 18
        font.weight: Font.Medium
        color: MyTheme.colors.onSurface
    }
    AppComboBox {
        id: select
        objectName: "themeSelect"
        Accessible.name: AppStrings.appearance
        textRole: "text"
        valueRole: "mode"
        implicitContentWidthPolicy: ComboBox.WidestTextWhenCompleted
        model: [
            { text: AppStrings.themeModeSystem, mode: ThemeModeProvider.System, icon: "settings" },
            { text: AppStrings.themeModeLight, mode: ThemeModeProvider.Light, icon: "wb_sunny" },
            { text: AppStrings.themeModeDark, mode: ThemeModeProvider.Dark, icon: "nights_stay" }
        ]
        delegate: ItemDelegate {
            id: option
            required property var modelData
            required property int index
            width: select.width
            highlighted: select.highlightedIndex === index
            contentItem: RowLayout {
                spacing: 8
                MyIcon { name: option.modelData.icon; size: 20 }
                Label {
                    Layout.fillWidth: true
                    text: option.modelData.text
                    textFormat: Text.PlainText
                    color: MyTheme.colors.onSurface
                }
            }
        }
        contentItem: RowLayout {
            spacing: 8
            MyIcon {
                Layout.leftMargin: 12
                name: select.currentIndex >= 0 ? select.model[select.currentIndex].icon : ""
                size: 20
            }
            Label {
                Layout.fillWidth: true
                text: select.displayText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: MyTheme.colors.onSurface
            }
        }
        Component.onCompleted: currentIndex = indexOfValue(ThemeModeProvider.themeMode)
        onActivated: ThemeModeProvider.setThemeMode(currentValue)
        Connections {
            target: ThemeModeProvider
            function onThemeModeChanged() { select.currentIndex = select.indexOfValue(ThemeModeProvider.themeMode) }
        }
    }
}
