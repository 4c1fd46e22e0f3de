#pragma once

#include <QCoroTask>
#include <QString>

// Whether what the secure store holds of a session may be restored. After a
// run whose session the store could not keep, what it still holds is an
// older session or part of one (a locked keyring even answers removals it
// did not make), so it is not restored until a sign-in stores a whole one
// again. A plain flag in the local key-value box, never a secret.
class SessionStoreTrust
{
public:
    // The local key-value box the flag is kept in.
    static QString tableName();

    static bool isTrusted();
    // Logs a failure to write the flag; the session goes on either way.
    static QCoro::Task<void> setTrusted(bool trusted);
};
