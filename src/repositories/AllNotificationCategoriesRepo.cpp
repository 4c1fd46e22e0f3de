/*
 * Loads the tree of notification categories into one observable state. The first load, change
 * messages and reconnects run the same refresh, which asks for the whole tree and reads nothing
 * from a message.
 */
#include "repositories/AllNotificationCategoriesRepo.h"

#include "api/ApiMgr.h"

std::shared_ptr<AllNotificationCategoriesRepo> AllNotificationCategoriesRepo::acquire()
{
    return acquireShared<AllNotificationCategoriesRepo>(
        [] { return std::make_shared<AllNotificationCategoriesRepo>(InternalTag{}); });
}

AllNotificationCategoriesRepo::AllNotificationCategoriesRepo(InternalTag)
    : RepoBase({SystemServiceType::notificationservice})
{
    start({.topics = {topic}, .onUpdateOrReconnect = [this] { refresh(); }, .load = [this] { refresh(); }});
}

QCoro::Task<void> AllNotificationCategoriesRepo::refresh()
{
    auto loading = loadInto(categoriesState,
                            [] { return ApiMgr::instance().notificationServiceApiClient.getAllNotificationCategories(); });
    // The load's own result is dropped here; observers learn of a failure through categoriesState.
    co_await loading;
}

void AllNotificationCategoriesRepo::disposeRepo()
{
    categoriesState.dispose();
}
