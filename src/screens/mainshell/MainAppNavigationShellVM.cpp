#include "screens/mainshell/MainAppNavigationShellVM.h"

MainAppNavigationShellVM::MainAppNavigationShellVM(AwaitingCountSource *source, QObject *parent)
    : QObject(parent), _source(source)
{
    countState.addListener(this, [this] { emit countChanged(); });
    if (_source) {
        _listener = _source->addListener(this, [this] { _refreshData(); });
        _refreshData();
    }
}

void MainAppNavigationShellVM::_refreshData()
{
    if (!_source)
        return;
    const DataState<int> &state = _source->value();
    if (state.hasData())
        countState.setValue(DataState<int>::withData(*state.data()));
    else if (state.isLoading())
        countState.setValue(DataState<int>::loading());
    else if (state.hasError())
        countState.setValue(DataState<int>::withError(state.error(), 0));
}

void MainAppNavigationShellVM::dispose()
{
    if (_source) {
        _source->removeListener(_listener);
        _source = nullptr;
    }
    countState.dispose();
}
