#pragma once

#include "core/Stream.h"

// A broadcast event source with asynchronous delivery: each event reaches the
// listeners subscribed when it was added, later on the event loop, in order.
// An event added while nobody listens is lost. Additions after close are
// ignored; destroying the controller drops every queued delivery.
template <typename T>
class MyStreamController
{
public:
    MyStreamController() = default;
    MyStreamController(const MyStreamController &) = delete;
    MyStreamController &operator=(const MyStreamController &) = delete;

    Stream<T> stream() const { return Stream<T>(_core); }

    void add(T event) { _core->add(std::move(event)); }

    // Listeners receive the end of the stream after the events queued before.
    void close() { _core->close(); }

    bool isClosed() const { return _core->isClosed(); }
    bool hasListener() const { return _core->hasListener(); }

private:
    std::shared_ptr<StreamCore<T>> _core = std::make_shared<StreamCore<T>>(false);
};
