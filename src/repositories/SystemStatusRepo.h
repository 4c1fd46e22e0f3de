#pragma once

#include "core/DataState.h"
#include "core/MyValueNotifier.h"
#include "core/ReactiveProperty.h"
#include "pipeline/SystemConnectionStatusData.h"
#include "repositories/RepoBase.h"
#include "repositories/SystemStatusModel.h"

#include <memory>

// The notification pipeline's connection status as a DataState, republished
// on every change of it (also one that only changes the last changes). It
// asks the server nothing, so it never shows an error; it has data from the
// moment it is made.
class SystemStatusRepo : public RepoBase
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    static std::shared_ptr<SystemStatusRepo> acquire();
    explicit SystemStatusRepo(InternalTag);

    ReactiveProperty<DataState<SystemStatusModel>> systemStatusState{DataState<SystemStatusModel>::loading()};

protected:
    void disposeRepo() override;

private:
    void _publish();

    MyValueNotifier<SystemConnectionStatusData> &_status;
    MyValueNotifier<SystemConnectionStatusData>::ListenerId _statusListener = 0;
};
