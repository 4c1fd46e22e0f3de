#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/PropertyNotifier.h"

// The configuration shell's view model: whether the shell uses its drawer
// (narrow window), so the screens below show a menu button.
class ConfigNavigationShellVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the configuration shell's route")
    Q_PROPERTY(bool showMenuButton READ showMenuButtonValue WRITE setShowMenuButton NOTIFY showMenuButtonChanged)
public:
    explicit ConfigNavigationShellVM(QObject *parent = nullptr);

    PropertyNotifier<bool> showMenuButton{this, &ConfigNavigationShellVM::showMenuButtonChanged, false};

    bool showMenuButtonValue() const { return showMenuButton.value(); }
    void setShowMenuButton(bool value) { showMenuButton.setValue(value); }

    void dispose();

signals:
    void showMenuButtonChanged();
};
