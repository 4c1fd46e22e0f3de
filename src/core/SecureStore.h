#pragma once

#include "core/Outcome.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// A store of secrets by entry name. The process-wide one is the platform
// keyring; another can be registered with the service locator as SecureStore
// (tests use an in-memory one). Failures come back as Outcome errors; an
// implementation never falls back to keeping secrets in the clear.
class SecureStore
{
public:
    virtual ~SecureStore() = default;

    // The value, or none when the entry does not exist.
    virtual QCoro::Task<Outcome<std::optional<QString>>> read(QString key) = 0;
    virtual QCoro::Task<Outcome<>> write(QString key, QString value) = 0;
    // Removing an entry that does not exist succeeds.
    virtual QCoro::Task<Outcome<>> remove(QString key) = 0;
};
