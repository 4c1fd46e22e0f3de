/*
 * Forwards reads, writes and removals to the secure store it holds, under the name toString gives
 * the key. The shared instance takes its store from the service locator, which creates a keyring
 * store when it has none.
 */
#include "platform/SecureStorageMgr.h"

#include "core/SecureStore.h"
#include "core/ServiceLocator.h"
#include "platform/KeychainSecureStore.h"

SecureStorageMgr &SecureStorageMgr::instance()
{
    return ServiceLocator::processWide<SecureStorageMgr>([] {
        auto store = ServiceLocator::getOrCreate<SecureStore>([] { return new KeychainSecureStore(); });
        return std::make_shared<SecureStorageMgr>(std::move(store));
    });
}

SecureStorageMgr::SecureStorageMgr(std::shared_ptr<SecureStore> store) : _store(std::move(store)) {}

QCoro::Task<Outcome<std::optional<QString>>> SecureStorageMgr::read(StorageKey key)
{
    co_return co_await _store->read(toString(key));
}

// The value is taken by copy into the coroutine's frame, so it outlasts the caller's argument.
QCoro::Task<Outcome<>> SecureStorageMgr::write(StorageKey key, QString value)
{
    co_return co_await _store->write(toString(key), std::move(value));
}

QCoro::Task<Outcome<>> SecureStorageMgr::remove(StorageKey key)
{
    co_return co_await _store->remove(toString(key));
}
