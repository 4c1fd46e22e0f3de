/*
 * Holds the theme mode in one process-wide object, shared by C++ callers and the QML engine.
 */
#include "app/theme/ThemeModeProvider.h"

#include "core/ServiceLocator.h"

#include <QQmlEngine>

ThemeModeProvider::ThemeModeProvider() = default;

ThemeModeProvider &ThemeModeProvider::instance()
{
    return ServiceLocator::processWide<ThemeModeProvider>([] {
        return std::shared_ptr<ThemeModeProvider>(new ThemeModeProvider());
    });
}

ThemeModeProvider *ThemeModeProvider::create(QQmlEngine *, QJSEngine *)
{
    ThemeModeProvider *p = &instance();
    // The engine must not delete what instance() still hands to C++ callers.
    QQmlEngine::setObjectOwnership(p, QQmlEngine::CppOwnership);
    return p;
}

void ThemeModeProvider::setThemeMode(ThemeMode mode)
{
    themeMode.setValue(mode);
}
