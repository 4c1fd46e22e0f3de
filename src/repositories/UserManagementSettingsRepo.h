#pragma once

#include "core/DataState.h"
#include "core/MyValueNotifier.h"
#include "core/NetworkResponse.h"
#include "repositories/RepoBase.h"
#include "repositories/UserManagementSettingsDataModel.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

// The authentication settings (longest session, most sessions per user).
// Reloaded on every change message and reconnect; a saved model is shown at
// once.
class UserManagementSettingsRepo : public RepoBase
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    using Model = UserManagementSettingsDataModel;

    static std::shared_ptr<UserManagementSettingsRepo> acquire();
    explicit UserManagementSettingsRepo(InternalTag);

    MyValueNotifier<DataState<Model>> settingsState{DataState<Model>::loading()};

    // None while the state holds no data.
    std::optional<Model> settings() const { return settingsState.value().data(); }

    // Shows progress, then loads.
    QCoro::Task<NetworkResponse<void>> refresh();
    // Sends the model; on a 2xx answer publishes it as the data.
    QCoro::Task<NetworkResponse<void>> updateSettings(Model model);

    static inline const QString topic = QStringLiteral("api/config/auth");

protected:
    void disposeRepo() override;

private:
    QCoro::Task<NetworkResponse<void>> _loadData();
};
