/*
 * Gathers additions and removals of toasts in one process-wide map and writes them to the
 * key-value table as a batch. Both go through change, which keeps the last change of an id and
 * arranges a delayed flush; toasts flushes first and then reads the table. The gathered state has
 * no lock, so the calls have to come from one thread.
 */
#include "platform/ShownToastStorage.h"

#include "core/KeyValueStore.h"
#include "core/KeyValueTable.h"
#include "core/ServiceLocator.h"

#include <QCoreApplication>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

const QString ShownToastStorage::tableName = QStringLiteral("shown_toasts");

namespace {

// The changes not stored yet, for the store they were made under: the last
// one of each id, its server or none for a removal.
struct Pending
{
    // Weak, so that waiting changes do not keep a store alive; if it is gone by the flush, they
    // are dropped.
    std::weak_ptr<KeyValueStore> store;
    QMap<uint, std::optional<QString>> changes;
    bool scheduled = false;
    // The application whose quit already triggers a flush; another application object gets a
    // connection of its own.
    QPointer<QCoreApplication> quitWatched;
};

Pending &pending()
{
    static Pending changes;
    return changes;
}

KeyValueTable *shownToastTable(KeyValueStore *store)
{
    return store ? store->table(ShownToastStorage::tableName) : nullptr;
}

void change(uint serverId, std::optional<QString> server)
{
    Pending &p = pending();
    const std::shared_ptr<KeyValueStore> store = ServiceLocator::tryGet<KeyValueStore>();
    if (!store)
        return;
    // Another store since: what was gathered belongs to the one before.
    if (p.store.lock() != store)
        ShownToastStorage::flush();
    // Set only after the flush above, which still needs the earlier store.
    p.store = store;
    p.changes.insert(serverId, std::move(server));
    // The waiting flush takes this change too: changes at 0, 100 and 200 ms go out together at 250
    // ms.
    if (p.scheduled)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application there is no event loop to count on for the timer, so the change is
    // written at once.
    if (!app) {
        ShownToastStorage::flush();
        return;
    }
    p.scheduled = true;
    if (p.quitWatched != app) {
        p.quitWatched = app;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { ShownToastStorage::flush(); });
    }
    QTimer::singleShot(ShownToastStorage::writeDelayMs, app, [] { ShownToastStorage::flush(); });
}

} // namespace

void ShownToastStorage::flush()
{
    Pending &p = pending();
    // Cleared even when nothing is gathered, so that the next change arms a timer. A timer left
    // from before an early flush still fires and stores what has been gathered by then.
    p.scheduled = false;
    if (p.changes.isEmpty())
        return;
    const QMap<uint, std::optional<QString>> changes = std::exchange(p.changes, {});
    KeyValueTable *table = shownToastTable(p.store.lock().get());
    if (!table)
        return;
    KeyValueTable::Entries entries;
    QStringList removed;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (*it)
            entries.append({QString::number(it.key()), **it});
        else
            removed.append(QString::number(it.key()));
    }
    // The store writes before its task first waits: nothing is left to await.
    table->write(std::move(entries), std::move(removed));
}

QList<ShownToastStorage::Toast> ShownToastStorage::toasts() const
{
    flush();
    QList<Toast> toasts;
    const KeyValueTable *table = shownToastTable(ServiceLocator::tryGet<KeyValueStore>().get());
    if (!table)
        return toasts;
    for (const QString &key : table->keys()) {
        // Keys that are not numbers are passed over.
        bool number = false;
        const uint serverId = key.toUInt(&number);
        if (number)
            toasts.append(Toast{serverId, table->get(key).value_or(QVariant()).toString()});
    }
    return toasts;
}

void ShownToastStorage::add(uint serverId, const QString &server) const
{
    change(serverId, server);
}

void ShownToastStorage::remove(uint serverId) const
{
    change(serverId, std::nullopt);
}
