#pragma once

#include <QString>

class KeyValueTable;

// The key-value store of local, non-secret data, registered with the service
// locator by start-up once its tables are open.
class KeyValueStore
{
public:
    virtual ~KeyValueStore() = default;

    // The open table of that name, or null.
    virtual KeyValueTable *table(const QString &name) = 0;
};
