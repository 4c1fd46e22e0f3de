/*
 * Runs single-shot timers on simulated time that moves when a test calls advance(). Each timer
 * from the factory owns one entry in a State held by shared pointer, so timers and the factory can
 * outlive the set. start() and cancel() just edit that entry; callbacks run inside advance(), on
 * the caller's stack.
 */
#include "support/ManualTimerSet.h"

#include <algorithm>
#include <vector>

namespace testsupport {

struct ManualTimerSet::State
{
    struct Entry
    {
        int id;
        std::chrono::milliseconds due{0};
        std::function<void()> callback;
    };
    std::chrono::milliseconds now{0};
    std::vector<Entry> entries;
    int nextId = 0;

    // The pointer goes stale once a timer is created or destroyed, as both change the vector.
    Entry *find(int id)
    {
        auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry &e) { return e.id == id; });
        return it == entries.end() ? nullptr : &*it;
    }
};

namespace {

class SetTimer : public SingleShotTimer
{
public:
    explicit SetTimer(std::shared_ptr<ManualTimerSet::State> state) : _state(std::move(state)), _id(_state->nextId++)
    {
        _state->entries.push_back({_id, {}, {}});
    }
    ~SetTimer() override
    {
        std::erase_if(_state->entries, [this](const auto &e) { return e.id == _id; });
    }
    void start(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        auto *entry = _state->find(_id);
        entry->due = _state->now + delay;
        entry->callback = std::move(callback);
    }
    void cancel() override { _state->find(_id)->callback = nullptr; }
    bool isActive() const override { return bool(_state->find(_id)->callback); }

private:
    std::shared_ptr<ManualTimerSet::State> _state;
    int _id;
};

} // namespace

ManualTimerSet::ManualTimerSet() : _state(std::make_shared<State>()) {}

std::function<std::unique_ptr<SingleShotTimer>()> ManualTimerSet::factory()
{
    return [state = _state]() -> std::unique_ptr<SingleShotTimer> { return std::make_unique<SetTimer>(state); };
}

void ManualTimerSet::advance(std::chrono::milliseconds step)
{
    // With now at 0, a step of 100 and a timer that restarts itself with a delay of 40, it fires
    // at 40 and 80 and stays due at 120, while now ends at 100. On equal due times the timer
    // created first wins, as the comparison is strict.
    const auto end = _state->now + step;
    for (;;) {
        State::Entry *next = nullptr;
        for (auto &e : _state->entries)
            if (e.callback && e.due <= end && (!next || e.due < next->due))
                next = &e;
        if (!next)
            break;
        _state->now = next->due;
        // The callback may start its timer again or destroy it.
        auto callback = std::move(next->callback);
        // A moved-from std::function has an unspecified value, so clear it: the timer must count
        // as inactive while its callback runs.
        next->callback = nullptr;
        callback();
    }
    _state->now = end;
}

std::chrono::milliseconds ManualTimerSet::now() const
{
    return _state->now;
}

int ManualTimerSet::activeCount() const
{
    return int(std::count_if(_state->entries.begin(), _state->entries.end(),
                             [](const auto &e) { return bool(e.callback); }));
}

} // namespace testsupport
