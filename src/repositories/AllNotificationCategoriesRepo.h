#pragma once

#include "api/wire/CategoryRecords.h"
#include "core/DataState.h"
#include "core/MyValueNotifier.h"
#include "repositories/RepoBase.h"

#include <QCoroTask>
#include <memory>

// The tree of all notification categories, built-in and custom, as the
// notification service holds it. Reloaded on every change of the category
// configuration and after every reconnect. Shared while screens show it.
class AllNotificationCategoriesRepo : public RepoBase
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    static std::shared_ptr<AllNotificationCategoriesRepo> acquire();
    explicit AllNotificationCategoriesRepo(InternalTag);

    // The root of the tree: loading until the first load ends, then the
    // latest load's data or error.
    MyValueNotifier<DataState<CategoryStructImmutableTreeNode>> categoriesState{
        DataState<CategoryStructImmutableTreeNode>::loading()};

    // Loads again without showing progress first.
    QCoro::Task<void> refresh();

    static inline const QString topic = QStringLiteral("api/config/notificationcategories");

protected:
    void disposeRepo() override;
};
