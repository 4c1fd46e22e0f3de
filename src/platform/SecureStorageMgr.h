#pragma once

#include "core/Outcome.h"
#include "core/StorageKey.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

class SecureStore;

// The session's secrets and user names in the secure store, one entry per
// StorageKey. The store's errors reach the caller unchanged.
class SecureStorageMgr
{
public:
    // Built on first use over the SecureStore registered with the service
    // locator, else the platform keyring.
    static SecureStorageMgr &instance();

    explicit SecureStorageMgr(std::shared_ptr<SecureStore> store);

    QCoro::Task<Outcome<std::optional<QString>>> read(StorageKey key);
    QCoro::Task<Outcome<>> write(StorageKey key, QString value);
    QCoro::Task<Outcome<>> remove(StorageKey key);

private:
    std::shared_ptr<SecureStore> _store;
};
