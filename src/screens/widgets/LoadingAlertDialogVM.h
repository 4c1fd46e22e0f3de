#pragma once

#include "app/routing/RoutePage.h"
#include "core/PropertyNotifier.h"
#include "core/NetworkResponse.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class RouteEntry;

// A confirmation dialog whose confirm button runs an asynchronous action
// while the button shows progress. The network form reports a failed
// response as an error message and stays open for another try; the yes/no
// form leaves the telling to the action. Either closes on success and, when
// asked, leaves the page behind it too. Once the dialog is closed (cancel,
// Escape), a late result changes nothing.
class LoadingAlertDialogVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by LoadingAlertDialogVM::show")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString contentText READ contentText CONSTANT)
    Q_PROPERTY(QUrl contentComponent READ contentComponent CONSTANT)
    Q_PROPERTY(QVariantMap contentProperties READ contentProperties CONSTANT)
    Q_PROPERTY(QString cancelText READ cancelText CONSTANT)
    Q_PROPERTY(QString confirmText READ confirmText CONSTANT)
    Q_PROPERTY(ConfirmTextStyle confirmTextStyle READ confirmTextStyle CONSTANT)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY busyChanged)
public:
    using NetworkAction = std::function<QCoro::Task<NetworkResponse<void>>()>;
    using ResultAction = std::function<QCoro::Task<bool>()>;

    // The confirm label in the theme's text colour, or in its error colour
    // (deletions).
    enum class ConfirmTextStyle { Standard, Error };
    Q_ENUM(ConfirmTextStyle)

    struct Options
    {
        QString title = {};
        // The network form; when given, onConfirmWithResult is not used.
        NetworkAction onConfirm = {};
        ResultAction onConfirmWithResult = {};
        // The body: a plain text, or a QML component (path under src, e.g.
        // "screens/sounds/SoundNameField.qml") created with the properties.
        QString contentText = {};
        QString contentComponent = {};
        QVariantMap contentProperties = {};
        // "Cancel" when none.
        std::optional<QString> cancelText = {};
        QString confirmText = {};
        ConfirmTextStyle confirmTextStyle = ConfirmTextStyle::Standard;
        bool popPageAfterSuccess = false;
    };

    // A network action of any body type (a callable answering a
    // QCoro::Task of a NetworkResponse), for onConfirm.
    template <typename F>
    static NetworkAction networkAction(F action)
    {
        return [action = std::move(action)] { return _withoutBody(action); };
    }

    // The dialog's page, for the router's dialogs.
    static RoutePage route(Options options);
    // Opens the dialog over everything.
    static void show(Options options);

    explicit LoadingAlertDialogVM(Options options, QObject *parent = nullptr);
    ~LoadingAlertDialogVM() override;

    QString title() const { return _options.title; }
    QString contentText() const { return _options.contentText; }
    QUrl contentComponent() const;
    QVariantMap contentProperties() const { return _options.contentProperties; }
    QString cancelText() const;
    QString confirmText() const { return _options.confirmText; }
    ConfirmTextStyle confirmTextStyle() const { return _options.confirmTextStyle; }
    bool isBusy() const { return _isBusy.value(); }
    // Not while an action runs, nor without an action.
    bool canConfirm() const;
    bool isShown() const { return !_disposed; }

    Q_INVOKABLE void cancel();
    Q_INVOKABLE void confirm();

    // The dialog's entry, so that closing removes this dialog and no other,
    // and the entry it was opened over, the one a success may leave.
    void setEntry(RouteEntry *entry, RouteEntry *opener = nullptr);
    // The dialog has gone (by any way).
    void dispose();

signals:
    void busyChanged();

private:
    // Takes the action by value: its copy lives in this frame until it ends.
    template <typename F>
    static QCoro::Task<NetworkResponse<void>> _withoutBody(F action)
    {
        const auto response = co_await action();
        co_return NetworkResponse<void>(response.success, response.statusCode, response.error);
    }

    QCoro::Task<> _runConfirm();
    void _close();
    void _exit();

    Options _options;
    PropertyNotifier<bool> _isBusy{this, &LoadingAlertDialogVM::busyChanged, false};
    QPointer<RouteEntry> _entry;
    QPointer<RouteEntry> _opener;
    bool _disposed = false;
};
