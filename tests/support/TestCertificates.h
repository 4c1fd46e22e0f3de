#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// A CA made for the test and a server certificate it signed for the given
// loopback addresses, for TLS peers such as FakeBackend::useTls. Made with
// the openssl tool when constructed.
class TestCertificates
{
public:
    explicit TestCertificates(const QStringList &ipAddresses);

    bool isValid() const { return _error.isEmpty(); }
    QString errorString() const { return _error; }

    QSslCertificate ca() const { return _ca; }
    // The server side: the certificate and its private key.
    QSslConfiguration serverConfiguration() const;

private:
    bool make(const QStringList &ipAddresses);

    QTemporaryDir _dir;
    QSslCertificate _ca;
    QString _error;
};

// Has every HTTP client of the program trust the CA beside the system's
// store while it lives: the program's requests trust the test's peers only
// then.
class ScopedTrustedCa
{
public:
    explicit ScopedTrustedCa(const QSslCertificate &ca);
    ~ScopedTrustedCa();
    ScopedTrustedCa(const ScopedTrustedCa &) = delete;
    ScopedTrustedCa &operator=(const ScopedTrustedCa &) = delete;
};

} // namespace testsupport
