#pragma once

#include <QString>

// The entries of the secure store.
enum class StorageKey { refreshToken, accessToken, username, userDisplayName };

// The member's name, e.g. "refreshToken".
QString storageKeyName(StorageKey key);
// The enum's text form, which names the entry: "StorageKey.refreshToken".
QString toString(StorageKey key);
