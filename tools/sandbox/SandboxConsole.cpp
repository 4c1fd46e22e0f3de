/*
 * Turns standard input into lines within the event loop: the notifier reports readable input, and
 * readAvailable gathers the bytes and emits lineRead for each finished line.
 */
#include "SandboxConsole.h"

#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

SandboxConsole::SandboxConsole(QObject *parent)
    : QObject(parent)
    , _notifier(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    connect(_notifier, &QSocketNotifier::activated, this, &SandboxConsole::readAvailable);
}

void SandboxConsole::readAvailable()
{
    char chunk[4096];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        // End of input (or /dev/null): nothing more will come.
        _notifier->setEnabled(false);
        // A last line without a newline is still delivered.
        if (!_buffer.isEmpty())
            emit lineRead(QString::fromUtf8(std::exchange(_buffer, {})));
        return;
    }
    _buffer.append(chunk, n);
    qsizetype end;
    // One read may bring several lines or part of one; the rest waits in _buffer. Decoding whole
    // lines keeps a UTF-8 character split between reads intact.
    while ((end = _buffer.indexOf('\n')) >= 0) {
        const QByteArray line = _buffer.left(end);
        _buffer.remove(0, end + 1);
        emit lineRead(QString::fromUtf8(line).trimmed());
    }
}
