#include <QGuiApplication>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <csignal>
#include <execinfo.h>
#include <unistd.h>

#include "core/ServiceLocator.h"
#include "support/PulseAudioLauncher.h"

// The module's C++ types and QML files, for the screen tests' "import Korimba".
Q_IMPORT_QML_PLUGIN(KorimbaPlugin)

namespace {

// A crash prints where it happened before the process dies, so a rare one in
// CI leaves more than "SegFault" behind.
void printBacktraceAndDie(int signal)
{
    void *frames[64];
    const int count = backtrace(frames, 64);
    static const char header[] = "\n*** crashed; backtrace:\n";
    (void)!write(STDERR_FILENO, header, sizeof header - 1);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

// One main for every test executable: a GUI application on the offscreen
// platform, so screen tests and unit tests share one event loop.
int main(int argc, char **argv)
{
    std::signal(SIGSEGV, printBacktraceAndDie);
    std::signal(SIGABRT, printBacktraceAndDie);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Sound goes to the tests' own pulseaudio daemon or nowhere, never to the
    // user's sound server; PulseAudioLauncher::shared points this at its daemon.
    qputenv("PULSE_SERVER", "unix:/nonexistent/korimba-tests/native");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("KorimbaTests"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tessaront"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    testsupport::PulseAudioLauncher::stopShared();
    // Delete what the tests left to deleteLater before the application goes: a
    // network manager's worker thread still closing sockets would otherwise
    // race the unloading of the TLS plug-in.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The program's services go while the application lives: a D-Bus client
    // taken down after it blocks for good.
    ServiceLocator::reset();
    ServiceLocator::releaseRetired();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return rc;
}
