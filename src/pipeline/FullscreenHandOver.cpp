#include "pipeline/FullscreenHandOver.h"

FullscreenHandOver &FullscreenHandOver::instance()
{
    // Never destroyed: views that go with the router at exit still let go
    // of their listeners after the statics of this file would be gone.
    static auto *handOver = new FullscreenHandOver;
    return *handOver;
}

quint64 FullscreenHandOver::addListener(Listener listener)
{
    const quint64 id = ++_nextId;
    _listeners.emplace(id, std::move(listener));
    return id;
}

void FullscreenHandOver::removeListener(quint64 id)
{
    _listeners.erase(id);
}

void FullscreenHandOver::handOver(const MyNotificationDto &notification)
{
    // A listener may remove itself or another one while it runs.
    const std::map<quint64, Listener> listeners = _listeners;
    for (const auto &[id, listener] : listeners) {
        if (_listeners.contains(id))
            listener(notification);
    }
}
