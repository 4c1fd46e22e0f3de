#pragma once

#include "api/ConnectionInfo.h"
#include "core/Outcome.h"
#include "core/Stream.h"

#include <QCoroTask>
#include <QString>

// The discovered server configuration in the table "connection_info", one
// text per field under the field's name, so a configured server is
// remembered across restarts.
class ConnectionInfoStorage
{
public:
    static const QString tableName;

    // From the open table; each field "" when its key is absent (all of
    // them on a first start, or when the store is not open).
    ConnectionInfo connectionInfo() const;

    // Writes all eleven keys in one batch, so the table never holds a mixture
    // of two configurations.
    QCoro::Task<Outcome<>> saveConnectionInfo(ConnectionInfo info) const;

    // Each configuration saved, once it is stored: a server chosen anew.
    static Stream<ConnectionInfo> onSaved();
};
