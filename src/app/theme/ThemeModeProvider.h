#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/PropertyNotifier.h"

class QQmlEngine;
class QJSEngine;

// The user's choice of theme mode for the running process; every start
// begins with the system's mode (the choice is not stored).
class ThemeModeProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ThemeMode themeMode READ themeModeValue WRITE setThemeMode NOTIFY themeModeChanged)
public:
    enum class ThemeMode { System, Light, Dark };
    Q_ENUM(ThemeMode)

    static ThemeModeProvider &instance();
    static ThemeModeProvider *create(QQmlEngine *, QJSEngine *);

    PropertyNotifier<ThemeMode> themeMode{this, &ThemeModeProvider::themeModeChanged, ThemeMode::System};

    ThemeMode themeModeValue() const { return themeMode.value(); }
    Q_INVOKABLE void setThemeMode(ThemeMode mode);

signals:
    void themeModeChanged();

private:
    ThemeModeProvider();
};
