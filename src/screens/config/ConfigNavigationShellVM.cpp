/*
 * Passes disposal on to the menu flag's notifier.
 */
#include "screens/config/ConfigNavigationShellVM.h"

ConfigNavigationShellVM::ConfigNavigationShellVM(QObject *parent) : QObject(parent) {}

void ConfigNavigationShellVM::dispose()
{
    showMenuButton.dispose();
}
