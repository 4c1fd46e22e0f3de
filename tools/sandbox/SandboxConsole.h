#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// Reads command lines from standard input on the event loop.
class SandboxConsole : public QObject
{
    Q_OBJECT

public:
    explicit SandboxConsole(QObject *parent = nullptr);

signals:
    void lineRead(const QString &line);

private:
    void readAvailable();

    QSocketNotifier *_notifier = nullptr;
    QByteArray _buffer;
};
