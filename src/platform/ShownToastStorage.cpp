#include "platform/ShownToastStorage.h"

#include "core/KeyValueStore.h"
#include "core/KeyValueTable.h"
#include "core/ServiceLocator.h"

const QString ShownToastStorage::tableName = QStringLiteral("shown_toasts");

namespace {

KeyValueTable *shownToastTable()
{
    auto store = ServiceLocator::tryGet<KeyValueStore>();
    return store ? store->table(ShownToastStorage::tableName) : nullptr;
}

} // namespace

QList<ShownToastStorage::Toast> ShownToastStorage::toasts() const
{
    QList<Toast> toasts;
    const KeyValueTable *table = shownToastTable();
    if (!table)
        return toasts;
    for (const QString &key : table->keys()) {
        bool number = false;
        const uint serverId = key.toUInt(&number);
        if (number)
            toasts.append(Toast{serverId, table->get(key).value_or(QVariant()).toString()});
    }
    return toasts;
}

// The store writes before its task first waits: nothing is left to await.
void ShownToastStorage::add(uint serverId, const QString &server) const
{
    if (KeyValueTable *table = shownToastTable())
        table->put(QString::number(serverId), server);
}

void ShownToastStorage::remove(uint serverId) const
{
    if (KeyValueTable *table = shownToastTable())
        table->remove(QString::number(serverId));
}
