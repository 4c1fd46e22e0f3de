#pragma once

#include <QIcon>
#include <QString>

// How the program names itself to the desktop: the application's name and
// version, the desktop entry by which the desktop finds its menu entry and
// icon (and ties its windows and toasts to it), and the icon of its windows.
class DesktopIdentity
{
public:
    // The desktop entry's id, without ".desktop"; the installed entry,
    // icons and metainfo are named by it.
    static const QString desktopEntry;

    // Sets all of it on the application object, before the first window.
    static void apply();
    // The icon, from the program's own resources: an installed program
    // finds it without the icon theme.
    static QIcon icon();
};
