#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/NetworkResponse.h"
#include "core/PropertyNotifier.h"

#include <QCoroTask>
#include <functional>

// The dialog that adds a role to a profile: "Add" is offered while the name,
// trimmed, is not empty and not only dots (a path segment of dots names no
// role but the profile or its roles), and sends the trimmed name under a
// progress bar; a failure shows the answer and keeps the dialog open.
class AddRoleDialogVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by AddRoleDialogVM::show")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(bool nameIsOnlyDots READ nameIsOnlyDots NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
public:
    using AddAction = std::function<QCoro::Task<NetworkResponse<void>>(QString)>;

    static void show(AddAction add);
    explicit AddRoleDialogVM(AddAction add, QObject *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    bool canConfirm() const { return !_busy && !_text.trimmed().isEmpty() && !nameIsOnlyDots(); }
    bool nameIsOnlyDots() const;
    bool isBusy() const { return _busy; }

    Q_INVOKABLE void cancel();
    Q_INVOKABLE void confirm();
    void dispose() { _disposed = true; }

signals:
    void changed();

private:
    QCoro::Task<> _run(QString name);
    void _close();

    AddAction _add;
    QString _text;
    bool _busy = false;
    bool _disposed = false;
    QObject *_entry = nullptr;
};
