#include "screens/config/ConfigNavigationShellVM.h"

ConfigNavigationShellVM::ConfigNavigationShellVM(QObject *parent) : QObject(parent)
{
    showMenuButton.addListener(this, [this] { emit showMenuButtonChanged(); });
}

void ConfigNavigationShellVM::dispose()
{
    showMenuButton.dispose();
}
