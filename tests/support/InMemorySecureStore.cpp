/*
 * Serves reads, writes and removes from a hash and logs each request before its first suspension,
 * so `calls` keeps the request order even when operations overlap. Failure switches are looked at
 * only after the zero sleep, so a test can still set them once the call has been made.
 */
#include "support/InMemorySecureStore.h"

#include <QCoroTimer>
#include <chrono>

namespace testsupport {

using namespace std::chrono_literals;

QCoro::Task<Outcome<std::optional<QString>>> InMemorySecureStore::read(QString key)
{
    calls.append(QStringLiteral("read ") + key);
    co_await QCoro::sleepFor(0ms);
    if (readHold)
        co_await readHold->future();
    // Checked after the hold, so a waiting read can still be made to fail.
    if (readError)
        co_return Outcome<std::optional<QString>>::failure(*readError);
    auto it = entries.constFind(key);
    if (it == entries.constEnd())
        co_return Outcome<std::optional<QString>>::success(std::nullopt);
    co_return Outcome<std::optional<QString>>::success(*it);
}

QCoro::Task<Outcome<>> InMemorySecureStore::write(QString key, QString value)
{
    calls.append(QStringLiteral("write ") + key);
    co_await QCoro::sleepFor(0ms);
    // A listed key fails even while writeError is unset, then with "write refused".
    if (failingWrites.contains(key))
        co_return Outcome<>::failure(writeError.value_or(QStringLiteral("write refused")));
    if (writeError)
        co_return Outcome<>::failure(*writeError);
    entries.insert(key, value);
    co_return Outcome<>::success();
}

QCoro::Task<Outcome<>> InMemorySecureStore::remove(QString key)
{
    calls.append(QStringLiteral("remove ") + key);
    co_await QCoro::sleepFor(0ms);
    if (removeError)
        co_return Outcome<>::failure(*removeError);
    if (!removeKeeps)
        entries.remove(key);
    co_return Outcome<>::success();
}

} // namespace testsupport
