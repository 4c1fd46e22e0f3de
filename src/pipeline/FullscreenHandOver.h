#pragma once

#include "api/wire/NotificationRecords.h"

#include <QtGlobal>
#include <functional>
#include <map>

// Tells the full-screen views of each alert handed to them, once the view
// for it is open: while the user's list cannot be loaded, what the alert
// carries is all a view has to show it by.
class FullscreenHandOver
{
public:
    using Listener = std::function<void(const MyNotificationDto &)>;

    static FullscreenHandOver &instance();

    // Returns an id for removeListener.
    quint64 addListener(Listener listener);
    void removeListener(quint64 id);
    // Listeners run at once, in the order they were added.
    void handOver(const MyNotificationDto &notification);

private:
    std::map<quint64, Listener> _listeners;
    quint64 _nextId = 0;
};
