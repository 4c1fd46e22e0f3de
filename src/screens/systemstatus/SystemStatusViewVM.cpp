/*
 * Copies the repository's status stream into statusState, from which both QML properties are
 * derived. The repository is acquired on construction and released in dispose, which the
 * destructor also runs.
 */
#include "screens/systemstatus/SystemStatusViewVM.h"

#include "repositories/SystemStatusRepo.h"

SystemStatusViewVM::SystemStatusViewVM(QObject *parent) : QObject(parent), _repo(SystemStatusRepo::acquire())
{
    _subscriptions.add(_repo->systemStatusState.stream().listen(
        this, [this](const DataState<SystemStatusModel> &state) { statusState.setValue(state); }));
}

SystemStatusViewVM::~SystemStatusViewVM()
{
    dispose();
}

QStringList SystemStatusViewVM::disconnectedServices() const
{
    QStringList names;
    const auto &data = statusState.value().data();
    // Without data the list is empty, just as when no service is disconnected; the state property
    // tells the two apart.
    if (!data)
        return names;
    for (SystemServiceType service : data->connectionStatus.disconnectedServices)
        names << QString::fromStdString(WireEnum<SystemServiceType>::memberName(service));
    return names;
}

void SystemStatusViewVM::dispose()
{
    // Keeps the destructor from releasing the repository a second time after an explicit dispose.
    if (_disposed)
        return;
    _disposed = true;
    _subscriptions.dispose();
    if (_repo)
        std::exchange(_repo, nullptr)->release();
    statusState.dispose();
}
