/*
 * Keeps the announcement list of one location by fetching it whole each time. The first load, a
 * matching announcement from the notification service and refresh() all run _loadData(). Every
 * answer is returned to its caller, but it reaches announcementsState only while its load is the
 * newest.
 */
#include "repositories/SpecificLocationPublicAnnouncementsRepo.h"

#include "api/ApiMgr.h"
#include "pipeline/NotificationServiceMgr.h"

std::shared_ptr<SpecificLocationPublicAnnouncementsRepo> SpecificLocationPublicAnnouncementsRepo::acquire(
    const QString &locationId)
{
    return acquireShared<SpecificLocationPublicAnnouncementsRepo>(
        [locationId] { return std::make_shared<SpecificLocationPublicAnnouncementsRepo>(InternalTag{}, locationId); },
        locationId);
}

// No update subscriber: the announcements arrive through the notification
// service, which subscribes their topics for the whole session.
SpecificLocationPublicAnnouncementsRepo::SpecificLocationPublicAnnouncementsRepo(InternalTag, QString locationId)
    : _locationId(std::move(locationId))
{
    // Listening starts before the first load, so an announcement heard while that load runs starts
    // a newer one, which then wins.
    subscriptions.add(NotificationServiceMgr::instance().notificationService().onPublicAnnouncement().listen(
        this, [this](const PublicAnnouncementTopicData &announcement) { _onPublicAnnouncement(announcement); }));
    start({.load = [this] { _loadData(); }});
}

void SpecificLocationPublicAnnouncementsRepo::disposeRepo()
{
    announcementsState.dispose();
}

void SpecificLocationPublicAnnouncementsRepo::_onPublicAnnouncement(const PublicAnnouncementTopicData &announcement)
{
    // Announcements for other locations can come through the same stream and must not cause a
    // request.
    if (!isDisposed() && announcement.locationId == _locationId)
        _loadData();
}

QCoro::Task<RestResponse<SpecificLocationPublicAnnouncementsRepo::Announcements>>
SpecificLocationPublicAnnouncementsRepo::refresh()
{
    return _loadData();
}

QCoro::Task<RestResponse<SpecificLocationPublicAnnouncementsRepo::Announcements>>
SpecificLocationPublicAnnouncementsRepo::_loadData()
{
    auto fetching = fetchLatest(
        [id = _locationId] { return ApiMgr::instance().notificationServiceApiClient.getPublicAnnouncements(id); });
    Fetched<Announcements> fetched = co_await std::move(fetching);
    // The repository may be gone after the await, so no member is touched unless `current` is
    // true; `fetched` lives in the coroutine and can be returned either way.
    if (fetched.current)
        announcementsState.setValue(stateFrom(fetched.response));
    co_return std::move(fetched.response);
}
