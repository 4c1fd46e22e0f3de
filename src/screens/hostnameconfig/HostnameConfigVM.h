#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/storage/ConnectionInfoStorage.h"
#include "core/DataState.h"
#include "core/PropertyNotifier.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>

struct ApiSetupResult;

// The host-name screen's view model: the typed host name, and the state of
// the discovery (loading while it runs, the message of a failure, data true
// while a host name is typed, which enables Save).
class HostnameConfigVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the host-name screen's route")
    Q_PROPERTY(QString hostname READ hostname NOTIFY hostnameChanged)
    Q_PROPERTY(QmlDataState state READ qmlState NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
public:
    explicit HostnameConfigVM(QObject *parent = nullptr);
    ~HostnameConfigVM() override;

    PropertyNotifier<DataState<bool>> state{this, &HostnameConfigVM::stateChanged, DataState<bool>::loading()};

    const QString &hostname() const { return _hostname.value(); }
    QmlDataState qmlState() const { return QmlDataState::from(state.value()); }
    bool isLoading() const { return state.value().isLoading(); }
    QString errorText() const { return state.value().hasError() ? state.value().error().toString() : QString(); }
    bool canSave() const { return !isLoading() && state.value().data().value_or(false); }

    // The field's change handler; typing clears a shown message and ends a
    // discovery of the text that was there before.
    Q_INVOKABLE void _onUpdateHostname(const QString &text);
    // Save: discovers the services on the host; on success stores them and
    // leaves the screen.
    Q_INVOKABLE void onConnectClicked();
    // The back arrow; a discovery still running ends with nothing installed.
    Q_INVOKABLE void leave();

    // The whole save, for callers that wait for it.
    QCoro::Task<void> connect();

    void dispose();

signals:
    void hostnameChanged();
    void stateChanged();

private:
    void _setErrorState(const QString &message, int statusCode = 0);
    void _onResult(const ApiSetupResult &result);
    void _abandonDiscovery();
    static QCoro::Task<void> _leave();

    ConnectionInfoStorage _connectionInfoStorage;
    PropertyNotifier<QString> _hostname{this, &HostnameConfigVM::hostnameChanged, QString()};
    // Counts the discoveries started and ended here; only the latest one's
    // end is shown.
    quint64 _discovery = 0;
    bool _discovering = false;
};
