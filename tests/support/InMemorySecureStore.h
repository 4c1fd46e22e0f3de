#pragma once

#include "core/Completer.h"
#include "core/SecureStore.h"

#include <QHash>
#include <QStringList>
#include <memory>

namespace testsupport {

// A secure store in memory for tests. Every operation completes on a later
// turn of the event loop, like the keyring. Failures can be switched on per
// operation; a failing write or remove changes nothing.
class InMemorySecureStore : public SecureStore
{
public:
    QCoro::Task<Outcome<std::optional<QString>>> read(QString key) override;
    QCoro::Task<Outcome<>> write(QString key, QString value) override;
    QCoro::Task<Outcome<>> remove(QString key) override;

    QHash<QString, QString> entries;
    // Operations in the order they were made: "read K", "write K", "remove K".
    QStringList calls;

    std::optional<QString> readError;
    std::optional<QString> writeError;
    // Writes of these entries fail with writeError (or a text of its own).
    QStringList failingWrites;
    std::optional<QString> removeError;
    // A remove answers success and keeps the entry, as a locked keyring does.
    bool removeKeeps = false;
    // When set, reads wait for it, as a keyring waits on its unlock prompt.
    std::shared_ptr<Completer<bool>> readHold;
};

} // namespace testsupport
