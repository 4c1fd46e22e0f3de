#pragma once

// The common part of every repository: a shared, reference-counted holder of
// one kind of server data that loads it over REST, publishes it as a
// DataState and keeps it current from MQTT update topics and reconnects.
//
// A typical configuration repository (reload on any update or reconnect, a
// ReactiveProperty of DataState<T>, one topic) is declared like this:
//
//     class AllThingsRepo : public RepoBase
//     {
//         Q_OBJECT
//         struct InternalTag {};
//
//     public:
//         static std::shared_ptr<AllThingsRepo> acquire()
//         {
//             return acquireShared<AllThingsRepo>([] { return std::make_shared<AllThingsRepo>(InternalTag{}); });
//         }
//         explicit AllThingsRepo(InternalTag) : RepoBase({SystemServiceType::notificationservice})
//         {
//             start({.topics = {QStringLiteral("api/config/things")},
//                    .onUpdateOrReconnect = [this] { refresh(); },
//                    .load = [this] { refresh(); }});
//         }
//
//         ReactiveProperty<DataState<ThingsDto>> thingsState{DataState<ThingsDto>::loading()};
//
//         // Not awaited by the update and reconnect reactions.
//         QCoro::Task<NetworkResponse<void>> refresh()
//         {
//             return loadInto(thingsState, [] { return ApiMgr::instance().someClient.getThings(); });
//         }
//
//         QCoro::Task<NetworkResponse<void>> saveThings(ThingsDto things)
//         {
//             return writeThenReload([things] { return ApiMgr::instance().someClient.putThings(things); },
//                                    [this] { refresh(); });
//         }
//
//     protected:
//         void disposeRepo() override { thingsState.dispose(); }
//     };
//
// Repositories that patch on update hold their data as PatchedData and
// change it through patchHeld (or patchOwned): the cost of one update must
// not grow with what the repository holds.
//
// A per-entity repository passes its key: acquireShared<R>(make, id), giving
// the registry key "R <id>". Holders call release() once per acquire.
//
// Inside a coroutine, start a framework call whose lambdas capture anything
// with a destructor before awaiting it (auto task = writeThenPatch(...);
// co_await std::move(task);): GCC 12 destroys the captures of a temporary in
// a co_await expression twice.

#include "api/mqtt/ApiDataUpdateNotification.h"
#include "api/rest/RestResponse.h"
#include "api/wire/HealthMonitorRecords.h"
#include "core/DataState.h"
#include "core/MyValueNotifier.h"
#include "core/NetworkResponse.h"
#include "core/ReactiveProperty.h"
#include "core/ResourceMgr.h"
#include "core/SharedRes.h"
#include "core/StatefulReactiveHashset.h"
#include "core/SubscriptionGroup.h"
#include "repositories/RepoLoadEnds.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class ApiUpdateSubscriber;

namespace repo_detail {

template <typename Task>
struct TaskValue;
template <typename T>
struct TaskValue<QCoro::Task<T>>
{
    using type = T;
};

template <typename Response>
struct ResponseBody;
template <typename B>
struct ResponseBody<RestResponse<B>>
{
    using type = B;
};

// The body type B of a callable that returns QCoro::Task<RestResponse<B>>.
template <typename Request>
using RequestBody = typename ResponseBody<typename TaskValue<std::invoke_result_t<Request &>>::type>::type;

// The data type T of a holder of DataState<T>.
template <typename Holder>
struct HeldData;
template <typename T>
struct HeldData<MyValueNotifier<DataState<T>>>
{
    using type = T;
};
template <typename T>
struct HeldData<ReactiveProperty<DataState<T>>>
{
    using type = T;
};
template <typename E>
struct HeldData<StatefulReactiveHashset<E>>
{
    using type = QSet<E>;
};

struct Unchanged
{
    template <typename B>
    const B &operator()(const B &body) const
    {
        return body;
    }
};

} // namespace repo_detail

class RepoBase : public QObject, public SharedRes, public virtual RepoLoadEnds
{
    Q_OBJECT

public:
    ~RepoBase() override;

    // Called by the registry on the last release, never by holders. Cancels
    // the subscriptions, then disposeRepo(), then the update subscriber
    // (which unsubscribes the topics no other owner counts). A load that
    // ends afterwards publishes nothing.
    void dispose() final;
    bool isDisposed() const { return _disposed; }

    // The repository's share of the update topics; null for one without.
    ApiUpdateSubscriber *apiUpdateSubscriber() const { return _apiUpdateSubscriber.get(); }

    // An update message can come now: the broker and every relevant service
    // are connected. A write that waits for its refresh reads this before it
    // sends; without it, waiting would only run into the time limit.
    bool updatesCanArrive() const;

    // The error object of a failed load: the answer's error, else its text
    // (the guard's 503 has its reason there only), else the localized
    // "System error", so an error state always carries an error.
    template <typename B>
    static QVariant errorOf(const RestResponse<B> &response)
    {
        if (response.error())
            return *response.error();
        if (!response.bodyText().trimmed().isEmpty())
            return response.bodyText();
        return _systemError();
    }

protected:
    // Follows no update topics of its own.
    RepoBase();
    // An update subscriber that also counts these services as relevant (the
    // broker always counts). Needs the notification service registered.
    explicit RepoBase(const QList<SystemServiceType> &relevantServices);

    // The shared R of the key (its type name, or the type name, a blank and
    // `key`), made by `make` on first use.
    template <typename R, typename Make>
    static std::shared_ptr<R> acquireShared(Make make, const std::optional<QString> &key = std::nullopt)
    {
        static_assert(std::is_base_of_v<RepoBase, R>);
        return ResourceMgr::instance().getOrCreate<R>(std::move(make), key);
    }

    // How the repository follows server changes. Either `onUpdateOrReconnect`
    // (the payload is not read) or `onUpdate` with `onReconnect` (patch, and
    // reload everything after an outage since messages may have been lost).
    struct Reactions
    {
        QStringList topics = {};
        std::function<void()> onUpdateOrReconnect = {};
        std::function<void(const ApiDataUpdateNotification &)> onUpdate = {};
        std::function<void()> onReconnect = {};
        // The first load, not awaited.
        std::function<void()> load = {};
    };
    // Called once, at the end of the derived constructor. Subscribes the
    // reactions before adding the topics, so no message on them goes
    // unheard, and starts the load last, so it sees every change after it.
    void start(Reactions reactions);

    // Subscriptions cancelled by dispose, before disposeRepo().
    SubscriptionGroup subscriptions;

    // The derived part of dispose: remove listeners added to other objects,
    // dispose the data holders and stream controllers, release repositories
    // acquired. Runs once.
    virtual void disposeRepo() {}

    // --- Loads ---

    // The answer of one load, and whether it may still be published: false
    // once the repository is disposed or a newer load of it has started (the
    // latest-started load wins, so a slow old answer never overwrites a newer
    // one).
    template <typename B>
    struct Fetched
    {
        RestResponse<B> response;
        bool current = false;
    };

    // Sends the request (a callable returning QCoro::Task<RestResponse<B>>)
    // as this repository's newest load. `this` may be gone when it returns:
    // touch nothing of it unless `current`.
    template <typename Request>
    QCoro::Task<Fetched<repo_detail::RequestBody<Request>>> fetchLatest(Request request)
    {
        using B = repo_detail::RequestBody<Request>;
        const LoadTicket ticket = _newLoad();
        // An lvalue task: GCC 12 may destroy a prvalue awaited here twice.
        auto task = request();
        RestResponse<B> response = co_await task;
        co_return Fetched<B>{std::move(response), ticket.isCurrent()};
    }

    // One load into a holder of DataState<T> (MyValueNotifier, ReactiveProperty
    // or StatefulReactiveHashset): the state of the answer (stateFrom) is
    // published unless the load is no longer current; a repository with
    // WaitForDataRefresh has its refresh completed with the result. `build`
    // makes T from the body; the body itself when not given. Result: ok for
    // a 2xx answer with a body.
    template <typename Holder, typename Request, typename Build = repo_detail::Unchanged>
    QCoro::Task<NetworkResponse<void>> loadInto(Holder &holder, Request request, Build build = {})
    {
        using T = typename repo_detail::HeldData<Holder>::type;
        // Not a temporary in the co_await: GCC 12 destroys such a temporary's
        // captures twice.
        QCoro::Task<Fetched<repo_detail::RequestBody<Request>>> fetching = fetchLatest(std::move(request));
        Fetched<repo_detail::RequestBody<Request>> fetched = co_await std::move(fetching);
        NetworkResponse<void> result = loadResultOf(fetched.response);
        if (fetched.current) {
            publishState(holder, stateFrom<T>(fetched.response, build));
            repoLoadEnded(result);
        }
        co_return result;
    }

    // A 2xx answer with a body is a data state of build(body); anything else
    // an error state with errorOf(answer) and the answer's status (a 2xx
    // answer without a body included: shown as an error, not as progress).
    template <typename T, typename B, typename Build>
    static DataState<T> stateFrom(const RestResponse<B> &response, Build &&build)
    {
        if (response.isSuccessful() && response.body())
            return DataState<T>::withData(T(build(*response.body())));
        return DataState<T>::withError(errorOf(response), response.statusCode());
    }
    template <typename B>
    static DataState<B> stateFrom(const RestResponse<B> &response)
    {
        return stateFrom<B>(response, repo_detail::Unchanged{});
    }

    // The load's result as a NetworkResponse: as NetworkResponse::from, but a
    // 2xx answer without a body is a failure.
    template <typename B>
    static NetworkResponse<void> loadResultOf(const RestResponse<B> &response)
    {
        NetworkResponse<void> result = NetworkResponse<void>::from(response);
        if (result.success && !response.body()) {
            result.success = false;
            result.error = errorOf(response).toString();
        }
        return result;
    }

    template <typename T>
    static void publishState(MyValueNotifier<DataState<T>> &holder, DataState<T> state)
    {
        holder.setValue(std::move(state));
    }
    template <typename T>
    static void publishState(ReactiveProperty<DataState<T>> &holder, DataState<T> state)
    {
        holder.setValue(std::move(state));
    }
    // Data replaces the set (published only when it differs), an error is
    // published as it is.
    template <typename E>
    static void publishState(StatefulReactiveHashset<E> &holder, DataState<QSet<E>> state)
    {
        if (state.hasData())
            holder.set(*state.data());
        else if (state.isLoading())
            holder.setLoading();
        else
            holder.setError(state.error(), state.statusCode());
    }

    // Patches held PatchedData in place and publishes it with what changed,
    // so one change costs what it touches, however much is held (never copy
    // held data to change one entry). `patch` changes the instance and gives
    // the change back, or none to publish nothing. False when no data is held
    // or nothing was published.
    // Progress or an error shown beside the held data stays with it.
    template <typename T, typename Patch>
    static bool patchHeld(MyValueNotifier<DataState<T>> &holder, Patch patch)
    {
        const DataState<T> state = holder.value();
        if (!state.hasData() || holder.isDisposed())
            return false;
        const T &data = *state.data();
        std::optional<typename T::ChangeType> change = patch(data.editInstance());
        if (!change)
            return false;
        publishState(holder, DataState<T>({.isLoading = state.isLoading(),
                                           .error = state.error(),
                                           .statusCode = state.statusCode(),
                                           .data = T(data.next(std::move(*change)))}));
        return true;
    }

    // As patchHeld, for a repository that keeps its own handle to the
    // instance because its data outlives a load's error state: `owned` is
    // changed in place and published with the change whatever the holder
    // shows now. False after dispose or when nothing was published.
    template <typename T, typename Patch>
    static bool patchOwned(MyValueNotifier<DataState<T>> &holder, const T &owned, Patch patch)
    {
        if (holder.isDisposed())
            return false;
        std::optional<typename T::ChangeType> change = patch(owned.editInstance());
        if (!change)
            return false;
        publishState(holder, DataState<T>::withData(T(owned.next(std::move(*change)))));
        return true;
    }

    // --- Writes (each a callable returning QCoro::Task<RestResponse<W>>) ---
    // The fourth pattern, waiting for the refresh that confirms the write, is
    // WaitForDataRefresh::performAndSync.

    // A successful status (or one `reloadsOn` accepts as well) starts
    // `reload` without waiting for it; the result is the write's.
    template <typename Write>
    QCoro::Task<NetworkResponse<repo_detail::RequestBody<Write>>> writeThenReload(
        Write write, std::function<void()> reload, std::function<bool(int statusCode)> reloadsOn = {})
    {
        using W = repo_detail::RequestBody<Write>;
        QPointer<RepoBase> self(this);
        auto task = write();
        const RestResponse<W> response = co_await task;
        NetworkResponse<W> result = NetworkResponse<W>::from(response);
        if (self && !self->_disposed && (result.success || (reloadsOn && reloadsOn(result.statusCode))))
            reload();
        co_return result;
    }

    // A successful status runs `patch`, which changes the held data itself.
    template <typename Write>
    QCoro::Task<NetworkResponse<repo_detail::RequestBody<Write>>> writeThenPatch(Write write,
                                                                                 std::function<void()> patch)
    {
        using W = repo_detail::RequestBody<Write>;
        QPointer<RepoBase> self(this);
        auto task = write();
        const RestResponse<W> response = co_await task;
        NetworkResponse<W> result = NetworkResponse<W>::from(response);
        if (self && !self->_disposed && result.success)
            patch();
        co_return result;
    }

    // A successful status publishes the model that was sent as the new data.
    template <typename Write, typename Holder, typename T>
    QCoro::Task<NetworkResponse<repo_detail::RequestBody<Write>>> writeThenPublish(Write write, Holder &holder,
                                                                                   T model)
    {
        using W = repo_detail::RequestBody<Write>;
        using Data = typename repo_detail::HeldData<Holder>::type;
        QPointer<RepoBase> self(this);
        auto task = write();
        const RestResponse<W> response = co_await task;
        NetworkResponse<W> result = NetworkResponse<W>::from(response);
        if (self && !self->_disposed && result.success)
            publishState(holder, DataState<Data>::withData(Data(std::move(model))));
        co_return result;
    }

private:
    // One started load: current while the repository lives, is not disposed
    // and has started no newer load.
    class LoadTicket
    {
    public:
        LoadTicket(RepoBase *repo, quint64 generation) : _repo(repo), _generation(generation) {}
        bool isCurrent() const { return _repo && !_repo->_disposed && _repo->_loadGeneration == _generation; }

    private:
        QPointer<RepoBase> _repo;
        quint64 _generation;
    };

    LoadTicket _newLoad() { return LoadTicket(this, ++_loadGeneration); }
    static QString _systemError();

    std::unique_ptr<ApiUpdateSubscriber> _apiUpdateSubscriber;
    quint64 _loadGeneration = 0;
    bool _disposed = false;
    bool _started = false;
};
