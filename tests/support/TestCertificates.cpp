/*
 * Makes a short-lived CA and a server certificate signed by it, by running the openssl tool in a
 * temporary folder. The constructor does all the work and loads the CA when make succeeds.
 * serverConfiguration reads the server's certificate and key back from that folder on each call,
 * so the TestCertificates object must be valid and still alive then. ScopedTrustedCa passes a CA
 * to the HTTP client through a static setting and empties that setting at its end.
 */
#include "TestCertificates.h"

#include "api/rest/CurlHttpClient.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>

namespace testsupport {

namespace {

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

// An unreadable file gives empty bytes, from which a certificate or key comes out null.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Blocks until the tool ends, with up to 5 s to start and 10 s to finish.
bool runOpenssl(const QStringList &args, QString *error)
{
    QProcess p;
    // Merged so that the tool's error output reaches the message below through readAll.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForStarted(5000) || !p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0) {
        *error = QStringLiteral("openssl %1 failed: %2")
                     .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

} // namespace

TestCertificates::TestCertificates(const QStringList &ipAddresses)
{
    // A missing folder or a failed make leaves _error filled, which is what isValid looks at, and
    // the CA stays null.
    if (!_dir.isValid())
        _error = QStringLiteral("cannot make a temporary folder");
    else if (make(ipAddresses))
        _ca = QSslCertificate(readFile(_dir.filePath(QStringLiteral("ca.crt"))), QSsl::Pem);
}

bool TestCertificates::make(const QStringList &ipAddresses)
{
    const auto f = [this](const char *name) { return _dir.filePath(QString::fromLatin1(name)); };
    QByteArray san = "DNS:localhost";
    for (const QString &ip : ipAddresses)
        san += ",IP:" + ip.toLatin1();
    // The [dn] section may be empty because -subj supplies the name. The CA's extensions sit in
    // this file, the server's in one of their own, which the signing step reads.
    if (!writeFile(f("openssl.cnf"),
                   "[req]\n"
                   "distinguished_name = dn\n"
                   "[dn]\n"
                   "[v3_ca]\n"
                   "basicConstraints = critical,CA:TRUE\n"
                   "keyUsage = critical,keyCertSign,cRLSign\n"
                   "subjectKeyIdentifier = hash\n")
        || !writeFile(f("server.ext"),
                      "basicConstraints = CA:FALSE\n"
                      "keyUsage = critical,digitalSignature,keyEncipherment\n"
                      "extendedKeyUsage = serverAuth\n"
                      "subjectAltName = "
                          + san + "\n")) {
        _error = QStringLiteral("cannot write the openssl configuration");
        return false;
    }
    // Each request makes a new P-256 key; -nodes stores it without a passphrase, as nobody could
    // answer the prompt.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The order matters: the signing step needs the CA's certificate and key from the first
    // command and the request from the second. The first failure stops the chain with its text in
    // _error.
    return runOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-config"),
                                  f("openssl.cnf"), QStringLiteral("-extensions"), QStringLiteral("v3_ca"),
                                  QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                  QStringLiteral("/CN=Korimba Test CA"), QStringLiteral("-keyout"), f("ca.key"),
                                  QStringLiteral("-out"), f("ca.crt")}
                          + ec,
                      &_error)
        && runOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-config"),
                                  f("openssl.cnf"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                                  QStringLiteral("-keyout"), f("server.key"), QStringLiteral("-out"), f("server.csr")}
                          + ec,
                      &_error)
        && runOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), f("server.csr"),
                       QStringLiteral("-CA"), f("ca.crt"), QStringLiteral("-CAkey"), f("ca.key"),
                       QStringLiteral("-set_serial"), QStringLiteral("2"), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-extfile"), f("server.ext"), QStringLiteral("-out"),
                       f("server.crt")},
                      &_error);
}

QSslConfiguration TestCertificates::serverConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(
        QSslCertificate(readFile(_dir.filePath(QStringLiteral("server.crt"))), QSsl::Pem));
    // The algorithm named here must match the key type make asks for, or the key comes out null.
    configuration.setPrivateKey(
        QSslKey(readFile(_dir.filePath(QStringLiteral("server.key"))), QSsl::Ec, QSsl::Pem));
    // Clients are not asked for a certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

ScopedTrustedCa::ScopedTrustedCa(const QSslCertificate &ca)
{
    CurlHttpClient::setAddedAuthorities(ca.toPem());
}

// Sets an empty value, not the one found before, so two of these should not overlap.
ScopedTrustedCa::~ScopedTrustedCa()
{
    CurlHttpClient::setAddedAuthorities({});
}

} // namespace testsupport
