/*
 * Holds key-value entries in memory, with writes that a test can make fail through putError. Each
 * write checks it before touching any entry, so a failed one changes nothing, and it keeps failing
 * until the test clears it. Reads ignore it.
 */
#include "support/InMemoryKeyValueTable.h"

namespace testsupport {

std::optional<QVariant> InMemoryKeyValueTable::get(const QString &key) const
{
    auto it = values.constFind(key);
    // Only a missing key gives nullopt; a stored invalid QVariant is returned as a value.
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

QStringList InMemoryKeyValueTable::keys() const
{
    return values.keys();
}

QCoro::Task<Outcome<>> InMemoryKeyValueTable::put(QString key, QVariant value)
{
    if (putError)
        co_return Outcome<>::failure(*putError);
    values.insert(key, value);
    co_return Outcome<>::success();
}

QCoro::Task<Outcome<>> InMemoryKeyValueTable::putAll(Entries entries)
{
    if (putError)
        co_return Outcome<>::failure(*putError);
    for (const auto &[key, value] : entries)
        values.insert(key, value);
    co_return Outcome<>::success();
}

QCoro::Task<Outcome<>> InMemoryKeyValueTable::remove(QString key)
{
    if (putError)
        co_return Outcome<>::failure(*putError);
    values.remove(key);
    co_return Outcome<>::success();
}

QCoro::Task<Outcome<>> InMemoryKeyValueTable::write(Entries entries, QStringList removedKeys)
{
    if (putError)
        co_return Outcome<>::failure(*putError);
    // Removals go first, so a key in both lists ends up stored with its new value.
    for (const QString &key : removedKeys)
        values.remove(key);
    for (const auto &[key, value] : entries)
        values.insert(key, value);
    co_return Outcome<>::success();
}

} // namespace testsupport
