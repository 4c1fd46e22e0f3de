/*
 * Swaps Qt's process-wide message handler for one that appends to the living instance's list, and
 * puts the previous one back on destruction.
 */
#include "support/ConsoleCapture.h"

namespace testsupport {

namespace {
// A Qt message handler is a plain function without an object, so it finds the instance's list
// through these.
ConsoleCapture *current = nullptr;
QStringList *currentLines = nullptr;
} // namespace

ConsoleCapture::ConsoleCapture()
{
    Q_ASSERT(!current);
    current = this;
    currentLines = &_lines;
    _previous = qInstallMessageHandler(&ConsoleCapture::handler);
}

ConsoleCapture::~ConsoleCapture()
{
    qInstallMessageHandler(_previous);
    current = nullptr;
    currentLines = nullptr;
}

QStringList ConsoleCapture::linesStartingWith(const QString &prefix) const
{
    QStringList matching;
    for (const QString &line : _lines)
        if (line.startsWith(prefix))
            matching.append(line);
    return matching;
}

void ConsoleCapture::handler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (currentLines)
        currentLines->append(message);
}

} // namespace testsupport
