/*
 * Passes each change of the user's relevant locations on to the location subscriber, from
 * construction until dispose.
 */
#include "pipeline/UserNotificationsSubscriber.h"

#include "core/ResourceMgr.h"
#include "pipeline/RelevantLocationsMgr.h"

std::shared_ptr<UserNotificationsSubscriber> UserNotificationsSubscriber::acquire()
{
    return ResourceMgr::instance().getOrCreate<UserNotificationsSubscriber>(
        [] { return std::make_shared<UserNotificationsSubscriber>(InternalTag{}); });
}

UserNotificationsSubscriber::UserNotificationsSubscriber(InternalTag)
    : _relevantLocationsMgr(RelevantLocationsMgr::shared())
{
    _listener = _relevantLocationsMgr->relevantLocations.addListener([this] { _onRelevantLocations(); });
    // Takes in the locations already known, without waiting for the next change.
    _onRelevantLocations();
}

UserNotificationsSubscriber::~UserNotificationsSubscriber()
{
    dispose();
}

void UserNotificationsSubscriber::_onRelevantLocations()
{
    const QSet<QString> locations = _relevantLocationsMgr->relevantLocations.value();
    // Adding first keeps a location in both sets subscribed throughout: the
    // broker sees no unsubscribe and subscribe again.
    _locationSubscriber.addLocations(locations);
    // The whole previous set goes, not the difference: from A and B to B and C, B is added again
    // and then removed once.
    _locationSubscriber.removeLocations(_previousLocations);
    _previousLocations = locations;
}

void UserNotificationsSubscriber::dispose()
{
    // The destructor calls this again after the registry's release, so the second call must do
    // nothing.
    if (_disposed)
        return;
    _disposed = true;
    _relevantLocationsMgr->relevantLocations.removeListener(_listener);
    _locationSubscriber.dispose();
}
