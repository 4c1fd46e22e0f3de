#pragma once

#include <QCoroTask>
#include <functional>
#include <memory>

// The reload rule of a repository: one load runs at a time, and however many
// reloads are asked for while it runs, exactly one more follows it. A load
// that ends with one queued (isQueued) may leave its answer to that one.
class QueuedReload
{
public:
    // One load, run to its end. Called again for the load that follows.
    using Load = std::function<QCoro::Task<void>()>;

    explicit QueuedReload(Load load);
    ~QueuedReload();
    QueuedReload(const QueuedReload &) = delete;
    QueuedReload &operator=(const QueuedReload &) = delete;

    // Starts a load now, or, while one runs, has one more follow it.
    void request();

    bool isRunning() const { return _inProgress; }
    bool isQueued() const { return _queued; }

    // Nothing starts any more; a running load ends without a follower.
    void dispose();

private:
    QCoro::Task<void> _run();

    Load _load;
    bool _inProgress = false;
    bool _queued = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
