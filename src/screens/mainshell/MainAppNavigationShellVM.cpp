/*
 * Keeps the badge count in step with the shared notifications repository. A repository change
 * reaches _onNotificationsChanged, which either asks the frame throttle for a later _refreshData
 * or runs it at once; _refreshData is where a new count, loading or error is written to
 * countState. A null _repo means disposed and turns later calls into no-ops.
 */
#include "screens/mainshell/MainAppNavigationShellVM.h"

#include "repositories/UserNotificationsRepo.h"

#include <utility>

MainAppNavigationShellVM::MainAppNavigationShellVM(QObject *parent)
    : QObject(parent), _repo(UserNotificationsRepo::acquire())
{
    _listener = _repo->notificationsState.addListener(this, [this] { _onNotificationsChanged(); });
    _refreshData();
}

MainAppNavigationShellVM::~MainAppNavigationShellVM()
{
    dispose();
}

void MainAppNavigationShellVM::_onNotificationsChanged()
{
    if (!_repo)
        return;
    // A burst of notifications changes the count once a frame, so the shell
    // redraws once a frame; progress and errors show at once.
    if (_repo->notificationsState.value().hasData() && countState.value().hasData()) {
        _countThrottle.request();
        return;
    }
    // A refresh still waiting for its frame would only repeat the one made here.
    _countThrottle.cancel();
    _refreshData();
}

void MainAppNavigationShellVM::_refreshData()
{
    if (!_repo)
        return;
    const DataState<UserNotificationsData> &state = _repo->notificationsState.value();
    if (state.hasData()) {
        const int count = int(state.data()->activeNotifications().size());
        // Nothing to redraw for the same number.
        if (countState.value().data() != count)
            countState.setValue(DataState<int>::withData(count));
    } else if (state.isLoading())
        countState.setValue(DataState<int>::loading());
    else if (state.hasError())
        countState.setValue(DataState<int>::withError(state.error(), 0));
}

void MainAppNavigationShellVM::dispose()
{
    if (!_repo)
        return;
    // The listener goes while _repo still points to the repository; the exchange then leaves null,
    // so a second dispose, such as the destructor's, returns at once.
    _repo->notificationsState.removeListener(_listener);
    _countThrottle.cancel();
    std::exchange(_repo, nullptr)->release();
    countState.dispose();
}
