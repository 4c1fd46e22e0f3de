#pragma once

#include "core/SecureStore.h"

// The OS keyring through QtKeychain (Secret Service on Linux), with the
// insecure plain-file fallback switched off.
class KeychainSecureStore : public SecureStore
{
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("Korimba"));

    QCoro::Task<Outcome<std::optional<QString>>> read(QString key) override;
    QCoro::Task<Outcome<>> write(QString key, QString value) override;
    QCoro::Task<Outcome<>> remove(QString key) override;

private:
    const QString _service;
};
