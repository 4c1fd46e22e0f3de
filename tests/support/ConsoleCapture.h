#pragma once

#include <QStringList>
#include <QtGlobal>

namespace testsupport {

// Collects what is printed through qDebug/qInfo/qWarning/qCritical while it
// lives (one at a time), instead of printing it.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture &) = delete;
    ConsoleCapture &operator=(const ConsoleCapture &) = delete;

    QStringList lines() const { return _lines; }
    // The lines that begin with the prefix.
    QStringList linesStartingWith(const QString &prefix) const;
    void clear() { _lines.clear(); }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QStringList _lines;
    QtMessageHandler _previous = nullptr;
};

} // namespace testsupport
