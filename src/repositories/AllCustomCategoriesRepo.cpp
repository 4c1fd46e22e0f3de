/*
 * Keeps the custom notification categories in a state notifier, loaded from the notification
 * service, and sends creations, updates and deletions there. The first load, updates, reconnects
 * and reloads after writes all run through _loadData, which asks for the version and then fetches
 * the list if needed. Loads can overlap while they wait for answers, and a counter lets only the
 * one started last publish. Writes go through _confirmed, which pairs each with such a reload.
 */
#include "repositories/AllCustomCategoriesRepo.h"

#include "api/ApiMgr.h"

#include <QPointer>

namespace {

using State = DataState<AllCustomCategoriesRepo::CategoryMap>;

NotificationServiceApiClient &client()
{
    return ApiMgr::instance().notificationServiceApiClient;
}

} // namespace

std::shared_ptr<AllCustomCategoriesRepo> AllCustomCategoriesRepo::acquire()
{
    return acquireShared<AllCustomCategoriesRepo>([] { return std::make_shared<AllCustomCategoriesRepo>(InternalTag{}); });
}

AllCustomCategoriesRepo::AllCustomCategoriesRepo(InternalTag) : RepoBase({SystemServiceType::notificationservice})
{
    // The returned tasks are dropped here: a QCoro task starts at once and runs on without being
    // awaited, and its outcome shows in customCategoriesState.
    start({.topics = {topic}, .onUpdateOrReconnect = [this] { refresh(); }, .load = [this] { refresh(); }});
}

void AllCustomCategoriesRepo::disposeRepo()
{
    customCategoriesState.dispose();
}

// Hands out a copy, so the answer outlasts a reload that replaces the map.
std::optional<CustomNotificationCategoryDto> AllCustomCategoriesRepo::getCustomCategory(const QString &categoryId) const
{
    const State &state = customCategoriesState.value();
    if (!state.hasData())
        return std::nullopt;
    if (const CustomNotificationCategoryDto *category = state.data()->find(categoryId))
        return *category;
    return std::nullopt;
}

QCoro::Task<NetworkResponse<void>> AllCustomCategoriesRepo::refresh()
{
    return _loadData();
}

QCoro::Task<NetworkResponse<void>> AllCustomCategoriesRepo::_loadData()
{
    // The repo may be deleted while an answer is awaited, so after each co_await members are
    // touched only once isCurrent has agreed.
    QPointer<AllCustomCategoriesRepo> self(this);
    // The latest-started load wins: an older one that ends later publishes
    // nothing, keeps no version and confirms no write.
    const quint64 load = ++_loadCount;
    // With loads 1 and 2 under way, load 1 finds _loadCount at 2 and withdraws, returning just its
    // own answer's result.
    const auto isCurrent = [self, load] { return self && !self->isDisposed() && self->_loadCount == load; };

    auto askingVersion = client().getCustomCategoriesVersion();
    const RestResponse<QString> versionAnswer = co_await askingVersion;
    if (!isCurrent())
        co_return loadResultOf(versionAnswer);
    // A success without a body is the empty version, not a failure.
    if (!versionAnswer.isSuccessful()) {
        NetworkResponse<void> failed = loadResultOf(versionAnswer);
        // Set outright, so the result is a failure whatever loadResultOf made of the answer.
        failed.success = false;
        customCategoriesState.setValue(State::withError(errorOf(versionAnswer), versionAnswer.statusCode()));
        completeRefresh(failed);
        co_return failed;
    }
    const QString version = versionAnswer.body().value_or(QString());
    // Only data held can be current: without it (the first load, or after a
    // failed one) the categories are fetched even when the versions agree.
    // An empty version tells nothing, so a write against a server that sends
    // one still shows.
    if (customCategoriesState.value().hasData() && !version.isEmpty() && version == _version) {
        // Nothing was fetched, yet this counts as a completed refresh. Every path of a load that
        // is still current ends in completeRefresh; an overtaken load skips it.
        const NetworkResponse<void> unchanged(true, 0);
        completeRefresh(unchanged);
        co_return unchanged;
    }

    auto askingCategories = client().getCustomNotificationCategories();
    const RestResponse<std::vector<CustomNotificationCategoryDto>> categoriesAnswer = co_await askingCategories;
    NetworkResponse<void> result = loadResultOf(categoriesAnswer);
    if (!isCurrent())
        co_return result;
    if (!result.success) {
        customCategoriesState.setValue(State::withError(errorOf(categoriesAnswer), categoriesAnswer.statusCode()));
    } else {
        // Filled aside and published in one step, so no listener sees half a map; inserting in the
        // answer's order keeps the server's order.
        CategoryMap categories;
        for (const CustomNotificationCategoryDto &category : *categoriesAnswer.body())
            categories.insert(QString::fromStdString(category.id), category);
        // This version was asked for before the categories. If the set changed between the two
        // requests, the older version is kept, so the next check finds a difference and loads
        // again. It is stored before the new state is published, so the two already match then.
        _version = version;
        customCategoriesState.setValue(State::withData(std::move(categories)));
    }
    completeRefresh(result);
    co_return result;
}

// Whether updates can arrive is asked once, at the time of this call, before performAndSync takes
// over the write and the reload.
template <typename Write>
QCoro::Task<NetworkResponse<void>> AllCustomCategoriesRepo::_confirmed(Write write)
{
    return performAndSync(std::move(write), [this] { return _loadData(); }, updatesCanArrive());
}

QCoro::Task<NetworkResponse<void>> AllCustomCategoriesRepo::createNewCategory(CustomNotificationCategoryDto category)
{
    // The lambda owns a copy of the category, since this method's parameter is gone once it has
    // returned the task.
    return _confirmed([category] { return client().createCustomNotificationCategory(category); });
}

QCoro::Task<NetworkResponse<void>> AllCustomCategoriesRepo::updateCategory(QString categoryId,
                                                                          CustomNotificationCategoryDto category)
{
    return _confirmed([categoryId, category] { return client().updateCustomNotificationCategory(categoryId, category); });
}

QCoro::Task<NetworkResponse<void>> AllCustomCategoriesRepo::deleteCategory(QString categoryId)
{
    return _confirmed([categoryId] { return client().deleteCustomNotificationCategory(categoryId); });
}
