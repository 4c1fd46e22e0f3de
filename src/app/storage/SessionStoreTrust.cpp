/*
 * Keeps one negative flag in a local key-value table: the key is there while the session is not
 * trusted and is removed once it is, so a table without the key reads as trusted. Reading and
 * writing each look the table up anew through the service locator, and nothing is written when the
 * answer would stay the same.
 */
#include "app/storage/SessionStoreTrust.h"

#include "core/KeyValueStore.h"
#include "core/KeyValueTable.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"

namespace {

const QString notTrustedKey = QStringLiteral("secureStoreSessionNotTrusted");

KeyValueTable *table()
{
    auto store = ServiceLocator::tryGet<KeyValueStore>();
    return store ? store->table(SessionStoreTrust::tableName()) : nullptr;
}

} // namespace

QString SessionStoreTrust::tableName()
{
    return QStringLiteral("key_value_box");
}

bool SessionStoreTrust::isTrusted()
{
    // No table gives the same answer as no key: trusted.
    const KeyValueTable *box = table();
    const auto value = box ? box->get(notTrustedKey) : std::nullopt;
    return !value || !value->toBool();
}

QCoro::Task<void> SessionStoreTrust::setTrusted(bool trusted)
{
    // Without a table isTrusted() is true, so setTrusted(true) ends here silently and only
    // setTrusted(false) reaches the warning below.
    if (trusted == isTrusted())
        co_return;
    KeyValueTable *box = table();
    if (!box) {
        Logger::instance().log(QStringLiteral("The local store is not open: the secure store's trust is not kept"), {},
                               AppLogLevel::warning);
        co_return;
    }
    Outcome<> written;
    if (trusted)
        written = co_await box->remove(notTrustedKey);
    else
        written = co_await box->put(notTrustedKey, true);
    if (!written.ok())
        Logger::instance().log(QStringLiteral("The secure store's trust is not kept: {error}"),
                               {written.error().value_or(QString())}, AppLogLevel::warning);
}
