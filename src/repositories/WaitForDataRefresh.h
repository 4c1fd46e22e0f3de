#pragma once

#include "core/Completer.h"
#include "core/NetworkResponse.h"
#include "core/SingleShotTimer.h"
#include "repositories/RepoLoadEnds.h"

#include <QCoroTask>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

// Mixed into a repository whose writes return only once the data they
// changed has been reloaded: the server confirms a write by an update
// message, whose reload ends the wait. A RepoBase load (loadInto) completes
// the wait by itself; a repository with its own load calls completeRefresh.
class WaitForDataRefresh : public virtual RepoLoadEnds
{
public:
    using NewTimer = std::function<std::unique_ptr<SingleShotTimer>()>;

    // How long a write waits for its refresh before it returns 408.
    static constexpr std::chrono::milliseconds refreshTimeLimit{5000};

    // The timer of the waits; when none is given, the one that
    // RefreshWaitTimers registers, else a Qt timer.
    explicit WaitForDataRefresh(NewTimer newTimer = {});
    ~WaitForDataRefresh() override;
    WaitForDataRefresh(const WaitForDataRefresh &) = delete;
    WaitForDataRefresh &operator=(const WaitForDataRefresh &) = delete;

    // Runs `write` (a callable returning QCoro::Task<RestResponse<W>>). A
    // failure is returned as it is, with neither wait nor reload. Otherwise,
    // with `waitForUpdate` (read before the write is sent, as a rule the
    // repository's updatesCanArrive()) the result is that of the next
    // refresh; without it no update can come, and the result is that of
    // `reload`, awaited at once.
    template <typename Write>
    QCoro::Task<NetworkResponse<void>> performAndSync(Write write,
                                                      std::function<QCoro::Task<NetworkResponse<void>>()> reload,
                                                      bool waitForUpdate)
    {
        const std::shared_ptr<bool> alive = _alive;
        // Lvalue tasks: GCC 12 may destroy a prvalue awaited here twice.
        auto writing = write();
        const auto response = co_await writing;
        NetworkResponse<void> written = NetworkResponse<void>::from(response);
        if (!written.success || !*alive)
            co_return written;
        if (waitForUpdate) {
            NetworkResponse<void> refreshed = co_await waitForNextDataRefresh();
            co_return refreshed;
        }
        auto reloading = reload();
        NetworkResponse<void> reloaded = co_await reloading;
        co_return reloaded;
    }

    // The result of the first load that ends from now on; writes waiting at
    // the same time share it. Not ok with status 408 when none ends within
    // the time limit.
    QCoro::Task<NetworkResponse<void>> waitForNextDataRefresh();

    // Ends the pending wait, if any, with the result of a load that just
    // ended.
    void completeRefresh(const NetworkResponse<void> &response);

    bool isWaitingForRefresh() const { return bool(_pending); }

protected:
    void repoLoadEnded(const NetworkResponse<void> &response) override { completeRefresh(response); }

private:
    using Pending = Completer<NetworkResponse<void>>;

    void _finish(const NetworkResponse<void> &response);

    NewTimer _newTimer;
    std::unique_ptr<SingleShotTimer> _timer;
    std::shared_ptr<Pending> _pending;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Registered with the service locator by code (tests) that drives the
// refresh waits of repositories made through acquire on a clock of its own.
struct RefreshWaitTimers
{
    WaitForDataRefresh::NewTimer newTimer;
};
