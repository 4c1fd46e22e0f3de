#include "screens/mainshell/MainAppNavigationShellVM.h"

#include "repositories/UserNotificationsRepo.h"

#include <utility>

MainAppNavigationShellVM::MainAppNavigationShellVM(QObject *parent)
    : QObject(parent), _repo(UserNotificationsRepo::acquire())
{
    _listener = _repo->notificationsState.addListener(this, [this] { _refreshData(); });
    _refreshData();
}

MainAppNavigationShellVM::~MainAppNavigationShellVM()
{
    dispose();
}

void MainAppNavigationShellVM::_refreshData()
{
    if (!_repo)
        return;
    const DataState<UserNotificationsData> &state = _repo->notificationsState.value();
    if (state.hasData())
        countState.setValue(DataState<int>::withData(int(state.data()->activeNotifications.size())));
    else if (state.isLoading())
        countState.setValue(DataState<int>::loading());
    else if (state.hasError())
        countState.setValue(DataState<int>::withError(state.error(), 0));
}

void MainAppNavigationShellVM::dispose()
{
    if (!_repo)
        return;
    _repo->notificationsState.removeListener(_listener);
    std::exchange(_repo, nullptr)->release();
    countState.dispose();
}
