/*
 * Keeps a process-wide list of licence entries, each with a function that delivers its text.
 */
#include "startup/LicenseRegistry.h"

#include "core/ServiceLocator.h"

#include <QFile>

LicenseRegistry &LicenseRegistry::instance()
{
    return ServiceLocator::processWide<LicenseRegistry>([] { return std::make_shared<LicenseRegistry>(); });
}

void LicenseRegistry::addLicense(QStringList packages, std::function<QString()> loadText)
{
    _entries.append(Entry{std::move(packages), std::move(loadText)});
}

void LicenseRegistry::addLicenseFile(QStringList packages, const QString &resourcePath)
{
    // The path is copied into the closure, which runs later. A file that cannot be opened gives an
    // empty text, not an error.
    addLicense(std::move(packages), [resourcePath] {
        QFile file(resourcePath);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    });
}
