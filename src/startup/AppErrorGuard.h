#pragma once

#include <QGuiApplication>
#include <QList>
#include <QQmlError>
#include <QString>
#include <optional>

class QQmlEngine;

// The program's application object and its error guard. An exception that
// escapes an event handler (a timer, a queued call, a signal, a coroutine
// resumed by one of them) is logged through LogMgr::logError and abandons
// only that handler; the program keeps running.
class AppErrorGuard : public QGuiApplication
{
    Q_OBJECT

public:
    AppErrorGuard(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Logs an error that no one caught.
    static void logUncaught(const QString &error, const std::optional<QString> &stackTrace = std::nullopt);

    // The handler of the screens' errors (QML and its scripts, as the QML
    // engine reports them): each is logged through LogMgr::logError at the
    // error level and then printed on the console, once. Installed by the
    // start-up sequence; every engine that shows screens is attached to it.
    static void installToolkitErrorHandler();
    static bool isToolkitErrorHandlerInstalled();
    static void attachToolkitErrorHandler(QQmlEngine &engine);
    static void onToolkitErrors(const QList<QQmlError> &errors);
};
