/*
 * Catches errors at three points: exceptions leaving an event handler, errors that end the
 * program, and warnings of an attached QML engine. The first and third go to LogMgr::logError, the
 * second to the internal log just before the abort.
 */
#include "startup/AppErrorGuard.h"

#include "app/logging/LogMgr.h"

#include <QQmlEngine>
#include <QtDebug>
#include <exception>

namespace {

bool toolkitHandlerInstalled = false;

// A terminate handler must not return, hence the abort. Rethrowing the current exception is the
// way to reach its message; when terminate was called without one, the initial text stays.
[[noreturn]] void onTerminate()
{
    // Nothing can be uploaded any more: the console keeps the trace.
    QString what = QStringLiteral("terminate called");
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &e) {
            what = QString::fromLocal8Bit(e.what());
        } catch (...) {
            what = QStringLiteral("unknown exception");
        }
    }
    LogMgr::logInternal(QStringLiteral("Uncaught error, the program ends: ") + what, AppLogLevel::critical);
    std::abort();
}

} // namespace

AppErrorGuard::AppErrorGuard(int &argc, char **argv) : QGuiApplication(argc, argv)
{
    std::set_terminate(onTerminate);
}

bool AppErrorGuard::notify(QObject *receiver, QEvent *event)
{
    // Qt's event loop does not support exceptions passing through it, so they must stop here.
    try {
        return QGuiApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        logUncaught(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        logUncaught(QStringLiteral("unknown exception"));
    }
    // After an exception the event counts as not handled.
    return false;
}

void AppErrorGuard::logUncaught(const QString &error, const std::optional<QString> &stackTrace)
{
    LogMgr::instance().logError(error, std::nullopt, {}, stackTrace);
}

void AppErrorGuard::installToolkitErrorHandler()
{
    // Only sets the flag; each engine still has to be connected through attachToolkitErrorHandler.
    toolkitHandlerInstalled = true;
}

bool AppErrorGuard::isToolkitErrorHandlerInstalled()
{
    return toolkitHandlerInstalled;
}

void AppErrorGuard::attachToolkitErrorHandler(QQmlEngine &engine)
{
    // Printed here, after logging, instead of by the engine, so each error
    // reaches the console once.
    engine.setOutputWarningsToStandardError(false);
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, &AppErrorGuard::onToolkitErrors);
}

void AppErrorGuard::onToolkitErrors(const QList<QQmlError> &errors)
{
    for (const QQmlError &error : errors) {
        const QString text = error.toString();
        LogMgr::instance().logError(text, std::nullopt, {}, std::nullopt, AppLogLevel::error);
        qWarning().noquote() << text;
    }
}
