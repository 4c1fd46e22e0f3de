#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// Runs the real mosquitto broker on a free loopback port with a config of its
// own in a temporary folder; plain or TLS with a CA made for the test.
class BrokerLauncher
{
public:
    struct Options
    {
        bool tls = false;
        bool allowAnonymous = true;
        // user -> password; written with mosquitto_passwd into a password file.
        QMap<QString, QString> users;
        // Appended to the generated config, one line each.
        QStringList extraConfig;
        QString host = QStringLiteral("127.0.0.1");
        // 0 picks a free port.
        quint16 port = 0;
    };

    BrokerLauncher();
    explicit BrokerLauncher(Options options);
    ~BrokerLauncher();
    BrokerLauncher(const BrokerLauncher &) = delete;
    BrokerLauncher &operator=(const BrokerLauncher &) = delete;

    // Starts the broker and waits until its port accepts TCP connections.
    bool start(int timeoutMs = 5000);
    // SIGTERM, then SIGKILL when it has not gone within timeoutMs.
    void stop(int timeoutMs = 2000);
    // Stops and starts again on the same port; the log file is kept.
    bool restart(int timeoutMs = 5000);
    // SIGSTOP / SIGCONT: a paused broker still completes TCP handshakes in the
    // kernel but answers nothing, like a silent peer.
    bool pause();
    bool resume();

    bool isRunning() const;
    bool isPaused() const { return _paused; }
    bool isTls() const { return _options.tls; }
    QString host() const { return _options.host; }
    quint16 port() const { return _port; }
    // PEM file of the CA that signed the server certificate (TLS only).
    QString caFile() const;
    QString dir() const { return _dir.path(); }
    QString configFile() const;
    QString logFile() const;
    // Everything the broker has logged so far (log_type all).
    QString logText() const;
    // Waits until the log holds text, e.g. "Received SUBSCRIBE" or a topic.
    bool waitForLog(const QString &text, int timeoutMs = 3000) const;
    // True once the broker has logged a subscription to exactly this topic
    // filter, by any client.
    bool hasSubscription(const QString &topicFilter) const;
    // How often the broker has granted, or been asked to drop, exactly this
    // topic filter, by any client.
    int subscriptionCount(const QString &topicFilter) const;
    int unsubscribeCount(const QString &topicFilter) const;
    bool waitForSubscription(const QString &topicFilter, int timeoutMs = 3000) const;
    QString errorString() const { return _error; }

private:
    bool prepare();
    bool makeCertificates();
    bool writePasswordFile();
    bool writeConfig();
    bool launch(int timeoutMs);
    bool waitUntilAccepting(int timeoutMs);
    static quint16 freePort(const QString &host);
    static bool runTool(const QString &program, const QStringList &args, QString *error);

    Options _options;
    QTemporaryDir _dir;
    std::unique_ptr<QProcess> _process;
    quint16 _port = 0;
    bool _prepared = false;
    bool _paused = false;
    QString _error;
};

} // namespace testsupport
