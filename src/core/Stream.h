#pragma once

#include "core/StreamCore.h"

#include <QObject>
#include <QPointer>
#include <memory>

// The listening side of an asynchronous stream. A handle: copies refer to the
// same stream, and a handle outliving its stream's owner listens to nothing.
template <typename T>
class Stream
{
public:
    Stream() = default;
    explicit Stream(std::weak_ptr<StreamCore<T>> core) : _core(std::move(core)) {}

    [[nodiscard]] StreamSubscription listen(std::function<void(const T &)> onData,
                                            std::function<void()> onDone = {}) const
    {
        if (auto core = _core.lock())
            return core->listen(std::move(onData), std::move(onDone));
        return StreamSubscription();
    }

    // Deliveries stop once `context` is destroyed.
    [[nodiscard]] StreamSubscription listen(QObject *context, std::function<void(const T &)> onData,
                                            std::function<void()> onDone = {}) const
    {
        QPointer<QObject> guard(context);
        return listen(
            [guard, onData = std::move(onData)](const T &event) {
                if (guard && onData)
                    onData(event);
            },
            [guard, onDone = std::move(onDone)] {
                if (guard && onDone)
                    onDone();
            });
    }

private:
    std::weak_ptr<StreamCore<T>> _core;
};
