#include "screens/widgets/AppVersionInfo.h"

#include <QCoreApplication>

QString AppVersionInfo::version()
{
    const QString set = QCoreApplication::applicationVersion();
    return set.isEmpty() ? QStringLiteral(KORIMBA_VERSION) : set;
}
