#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "core/DataState.h"
#include "core/PropertyNotifier.h"
#include "core/SubscriptionGroup.h"
#include "repositories/SystemStatusModel.h"
#include "screens/widgets/QmlDataState.h"

#include <memory>

class SystemStatusRepo;

// The system status screen's view model: the pipeline's connection status as
// the status repository publishes it, for as long as the screen holds it.
class SystemStatusViewVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the system status screen's route")
    Q_PROPERTY(QmlDataState state READ qmlState NOTIFY stateChanged)
    // The member names of the services disconnected now ("mqtt", ...).
    Q_PROPERTY(QStringList disconnectedServices READ disconnectedServices NOTIFY stateChanged)
public:
    explicit SystemStatusViewVM(QObject *parent = nullptr);
    ~SystemStatusViewVM() override;

    PropertyNotifier<DataState<SystemStatusModel>> statusState{this, &SystemStatusViewVM::stateChanged,
                                                               DataState<SystemStatusModel>::loading()};

    QmlDataState qmlState() const { return QmlDataState::from(statusState.value()); }
    QStringList disconnectedServices() const;

    void dispose();

signals:
    void stateChanged();

private:
    std::shared_ptr<SystemStatusRepo> _repo;
    SubscriptionGroup _subscriptions;
    bool _disposed = false;
};
