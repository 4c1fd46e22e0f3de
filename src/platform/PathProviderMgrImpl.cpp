#include "platform/PathProviderMgrImpl.h"

#include <QDir>
#include <QStandardPaths>

QCoro::Task<QString> PathProviderMgrImpl::getAppDocumentsPath()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        path = QDir::homePath();
    co_return QDir::cleanPath(path);
}
