#pragma once

#include "api/wire/TopologyRecords.h"
#include "core/DataState.h"
#include "core/ReactiveProperty.h"
#include "repositories/RepoBase.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <vector>

// The roles the topology service defines for one location. No topic tells
// of their changes; they are reloaded when the topology service or the
// broker comes back.
class SpecificLocationRolesRepo : public RepoBase
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    using Roles = std::vector<RoleDto>;

    static std::shared_ptr<SpecificLocationRolesRepo> acquire(const QString &locationId);
    SpecificLocationRolesRepo(InternalTag, QString locationId);

    // Loading until the first load ends; later loads show no progress.
    ReactiveProperty<DataState<Roles>> rolesState{DataState<Roles>::loading()};

    const QString &locationId() const { return _locationId; }

    QCoro::Task<void> refresh();

protected:
    void disposeRepo() override;

private:
    QCoro::Task<NetworkResponse<void>> _loadLocationRoles();

    const QString _locationId;
};
