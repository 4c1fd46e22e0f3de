#pragma once

#include "core/DataState.h"
#include "core/MyValueNotifier.h"
#include "core/NetworkResponse.h"
#include "repositories/RepoBase.h"
#include "repositories/SystemSettingsDataModel.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

// The system-wide notification settings (time to live, escalation time of
// undelivered notifications, longest restart for recovery). Reloaded on
// every change message and reconnect; a saved model is shown at once.
class NotificationSystemSettingsRepo : public RepoBase
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    using Model = SystemSettingsDataModel;

    static std::shared_ptr<NotificationSystemSettingsRepo> acquire();
    explicit NotificationSystemSettingsRepo(InternalTag);

    MyValueNotifier<DataState<Model>> settingsState{DataState<Model>::loading()};

    // None while the state holds no data.
    std::optional<Model> settings() const { return settingsState.value().data(); }

    // Shows progress, then loads.
    QCoro::Task<NetworkResponse<void>> refresh();
    // Sends the model; on a 2xx answer publishes it as the data.
    QCoro::Task<NetworkResponse<void>> updateSettings(Model model);

    static inline const QString topic = QStringLiteral("api/config/notificationsettings");

protected:
    void disposeRepo() override;

private:
    QCoro::Task<NetworkResponse<void>> _loadData();
};
