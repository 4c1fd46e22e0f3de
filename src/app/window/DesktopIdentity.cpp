#include "app/window/DesktopIdentity.h"

#include <QDir>
#include <QGuiApplication>

const QString DesktopIdentity::desktopEntry = QStringLiteral(KORIMBA_APP_ID);

void DesktopIdentity::apply()
{
    QGuiApplication::setApplicationName(QStringLiteral("Korimba"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tessaront"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KORIMBA_VERSION));
    // On Wayland the window's app id; the desktop matches it to the entry.
    QGuiApplication::setDesktopFileName(desktopEntry);
    QGuiApplication::setWindowIcon(icon());
}

QIcon DesktopIdentity::icon()
{
    // One picture per size, drawn from the scalable icon at build time;
    // each file's size is read from its header.
    const QDir folder(QStringLiteral(":/assets/icon"));
    QIcon icon;
    for (const QString &name : folder.entryList({QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(folder.filePath(name));
    return icon;
}
