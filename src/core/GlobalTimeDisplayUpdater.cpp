/*
 * Publishes a periodic tick through one shared instance, which acquire creates on demand through
 * the resource registry; ticking starts with construction.
 */
#include "core/GlobalTimeDisplayUpdater.h"

#include "core/ResourceMgr.h"

std::shared_ptr<GlobalTimeDisplayUpdater> GlobalTimeDisplayUpdater::acquire()
{
    return ResourceMgr::instance().getOrCreate<GlobalTimeDisplayUpdater>(
        [] { return std::make_shared<GlobalTimeDisplayUpdater>(); });
}

GlobalTimeDisplayUpdater::GlobalTimeDisplayUpdater(std::chrono::milliseconds interval)
{
    _timer.setInterval(interval);
    _timer.callOnTimeout([this] { _subject.add(Tick{}); });
    _timer.start();
}

void GlobalTimeDisplayUpdater::dispose()
{
    // The timer stops first, so no tick is added to a closed subject.
    _timer.stop();
    _subject.close();
}
