/*
 * Answers with the application's runtime version, or the compiled-in KORIMBA_VERSION when that is
 * empty.
 */
#include "platform/BuiltPackageInfoSource.h"

#include <QCoreApplication>

QCoro::Task<Outcome<QString>> BuiltPackageInfoSource::version()
{
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral(KORIMBA_VERSION);
    co_return Outcome<QString>::success(version);
}
