#pragma once

#include "api/wire/CategoryRecords.h"
#include "core/DataState.h"
#include "core/InsertionOrderedMap.h"
#include "core/MyValueNotifier.h"
#include "core/NetworkResponse.h"
#include "repositories/RepoBase.h"
#include "repositories/WaitForDataRefresh.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

// The custom categories by id, in the server's order, with their icons and
// colours. A change of the category configuration or a reconnect first asks
// for the version of the custom category set, and loads the categories only
// when it differs from the version of the data held. Writes wait for the
// update that confirms them. The notification service holds it for the
// session, so custom category icons are at hand at once.
class AllCustomCategoriesRepo : public RepoBase, public WaitForDataRefresh
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    using CategoryMap = InsertionOrderedMap<QString, CustomNotificationCategoryDto>;

    static std::shared_ptr<AllCustomCategoriesRepo> acquire();
    explicit AllCustomCategoriesRepo(InternalTag);

    // Loading until the first load ends; no progress is shown by later loads.
    MyValueNotifier<DataState<CategoryMap>> customCategoriesState{DataState<CategoryMap>::loading()};

    // None when nothing is loaded or the id is not a custom category.
    std::optional<CustomNotificationCategoryDto> getCustomCategory(const QString &categoryId) const;

    // Each answers once the change is confirmed: ok when the reload after the
    // server's update brought fresh data, 408 when none came within 5 s, the
    // write's own failure when the server refused it. While updates cannot
    // arrive it reloads at once instead of waiting.
    QCoro::Task<NetworkResponse<void>> createNewCategory(CustomNotificationCategoryDto category);
    QCoro::Task<NetworkResponse<void>> updateCategory(QString categoryId, CustomNotificationCategoryDto category);
    QCoro::Task<NetworkResponse<void>> deleteCategory(QString categoryId);

    // Loads again (see the class comment); ok with status 0 when the version
    // is unchanged.
    QCoro::Task<NetworkResponse<void>> refresh();

    // The version of the set the held data was loaded at; empty at first.
    const QString &loadedVersion() const { return _version; }

    static inline const QString topic = QStringLiteral("api/config/notificationcategories");

protected:
    void disposeRepo() override;

private:
    QCoro::Task<NetworkResponse<void>> _loadData();
    // Ended at the answer: the write, and then the wait or the reload.
    template <typename Write>
    QCoro::Task<NetworkResponse<void>> _confirmed(Write write);

    QString _version;
    quint64 _loadCount = 0;
};
