/*
 * Makes one-shot completions: complete() sets the flag at once and queues done(), while
 * completed() starts with the flag set and emits nothing, so check isCompleted() before waiting.
 */
#include "app/routing/NavigationCompletion.h"

#include <QMetaObject>

std::shared_ptr<NavigationCompletion> NavigationCompletion::create()
{
    std::shared_ptr<NavigationCompletion> made(new NavigationCompletion());
    // Held weakly, so the object does not keep itself alive.
    made->_self = made;
    return made;
}

std::shared_ptr<NavigationCompletion> NavigationCompletion::completed()
{
    auto made = create();
    made->_completed = true;
    return made;
}

void NavigationCompletion::complete()
{
    if (_completed)
        return;
    _completed = true;
    // Keep this alive until the queued signal has gone out.
    auto self = _self.lock();
    QMetaObject::invokeMethod(
        this, [self] { emit self->done(); }, Qt::QueuedConnection);
}
