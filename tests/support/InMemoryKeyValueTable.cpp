#include "support/InMemoryKeyValueTable.h"

namespace testsupport {

std::optional<QVariant> InMemoryKeyValueTable::get(const QString &key) const
{
    auto it = values.constFind(key);
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

QCoro::Task<Outcome<>> InMemoryKeyValueTable::put(QString key, QVariant value)
{
    if (putError)
        co_return Outcome<>::failure(*putError);
    values.insert(key, value);
    co_return Outcome<>::success();
}

} // namespace testsupport
