#pragma once

#include <QtGlobal>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

// Data that its owner changes in place and publishes again after each
// change, with what the change was: one instance shared by every published
// copy, so a change costs what it touches, not what is held.
//
// A copy is a handle to the same instance (it sees later changes) plus the
// change and revision of its own publication. A listener that saw every
// publication in turn can follow the changes (follows()); any other reads
// the instance whole.
template <typename Instance, typename Change>
class PatchedData
{
public:
    using InstanceType = Instance;
    using ChangeType = Change;

    PatchedData() : PatchedData(Instance{}) {}
    // A new instance: whole, with no change to follow.
    explicit PatchedData(Instance whole) : _shared(std::make_shared<Shared>(std::move(whole))) {}

    const Instance &instance() const { return _shared->instance; }

    // What this publication changed; none when the instance is new.
    const std::optional<Change> &change() const { return _change; }
    // Identifies the instance across copies; never reused in a process.
    quint64 instanceSerial() const { return _shared->serial; }
    // Counts the publications of the instance; 0 for the first.
    quint64 revision() const { return _revision; }

    // True when this publication comes right after the one a listener saw
    // last (its serial and revision), so applying change() keeps it current.
    bool follows(quint64 seenSerial, quint64 seenRevision) const
    {
        return _change && seenSerial == _shared->serial && _revision == seenRevision + 1;
    }

    // For the owner: the instance to change, then the publication of that
    // change.
    Instance &editInstance() const { return _shared->instance; }
    PatchedData next(Change change) const
    {
        PatchedData out = *this;
        out._change = std::move(change);
        out._revision = ++_shared->revisions;
        return out;
    }

private:
    struct Shared
    {
        explicit Shared(Instance whole) : instance(std::move(whole)) {}
        Instance instance;
        quint64 serial = nextSerial();
        quint64 revisions = 0;
    };
    static quint64 nextSerial()
    {
        static std::atomic<quint64> counter{0};
        return ++counter;
    }

    std::shared_ptr<Shared> _shared;
    std::optional<Change> _change;
    quint64 _revision = 0;
};
