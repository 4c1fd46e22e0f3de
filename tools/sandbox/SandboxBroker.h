#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The sandbox's own mosquitto: anonymous, no persistence, on one loopback address,
// its configuration and log in a temporary folder. The broker never outlives the
// sandbox: it is terminated on stop and, should the sandbox die, by the kernel.
class SandboxBroker
{
public:
    SandboxBroker(QString mosquittoPath, QString host, quint16 port);
    ~SandboxBroker();
    SandboxBroker(const SandboxBroker &) = delete;
    SandboxBroker &operator=(const SandboxBroker &) = delete;

    // Starts it and waits until its port accepts connections. Port 0 picks a free one.
    bool start(int timeoutMs = 5000);
    void stop();

    QString host() const { return _host; }
    quint16 port() const { return _port; }
    // What the broker logs (log_type all) but its connection lines: subscriptions, messages.
    QString logFile() const;
    QString errorString() const { return _error; }

private:
    bool writeConfig();
    bool launch(int timeoutMs);
    QString logTail() const;

    QString _mosquittoPath;
    QString _host;
    quint16 _port;
    QTemporaryDir _dir;
    std::unique_ptr<QProcess> _process;
    QString _error;
};
