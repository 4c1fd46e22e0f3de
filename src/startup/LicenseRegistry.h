#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The licences of the components built into the program. A text is loaded
// only when it is read. Nothing in the program shows the list.
class LicenseRegistry
{
public:
    struct Entry
    {
        QStringList packages;
        std::function<QString()> loadText;
    };

    static LicenseRegistry &instance();

    void addLicense(QStringList packages, std::function<QString()> loadText);
    // A licence whose text is the resource file at `resourcePath`.
    void addLicenseFile(QStringList packages, const QString &resourcePath);

    const QList<Entry> &licenses() const { return _entries; }

private:
    QList<Entry> _entries;
};
