/*
 * Returns the writable documents location, or the home directory when the platform reports none,
 * as a cleaned path.
 */
#include "platform/PathProviderMgrImpl.h"

#include <QDir>
#include <QStandardPaths>

QCoro::Task<QString> PathProviderMgrImpl::getAppDocumentsPath()
{
    co_return appDocumentsPath();
}

QString PathProviderMgrImpl::appDocumentsPath()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        path = QDir::homePath();
    return QDir::cleanPath(path);
}
