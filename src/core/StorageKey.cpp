/*
 * Maps each storage key to its fixed text by a switch, and builds the prefixed text form on top of
 * that mapping.
 */
#include "core/StorageKey.h"

QString storageKeyName(StorageKey key)
{
    switch (key) {
    case StorageKey::refreshToken:
        return QStringLiteral("refreshToken");
    case StorageKey::accessToken:
        return QStringLiteral("accessToken");
    case StorageKey::username:
        return QStringLiteral("username");
    case StorageKey::userDisplayName:
        return QStringLiteral("userDisplayName");
    }
    // Each enumerator returns above, so a new one needs its own case.
    Q_UNREACHABLE();
}

QString toString(StorageKey key)
{
    return QStringLiteral("StorageKey.") + storageKeyName(key);
}
