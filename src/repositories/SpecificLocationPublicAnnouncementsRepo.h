#pragma once

#include "api/mqtt/PublicAnnouncementTopicData.h"
#include "api/rest/RestResponse.h"
#include "api/wire/AnnouncementRecords.h"
#include "core/DataState.h"
#include "core/ReactiveProperty.h"
#include "repositories/RepoBase.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <vector>

// The public announcements of one location, as the notification service
// lists them. Loaded again whenever the notification service hears an
// announcement for this location (it follows the announcement topics of the
// user's locations); the announcement itself is not added, the list is
// always the server's.
class SpecificLocationPublicAnnouncementsRepo : public RepoBase
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    using Announcements = std::vector<PublicAnnouncementItemDto>;

    static std::shared_ptr<SpecificLocationPublicAnnouncementsRepo> acquire(const QString &locationId);
    SpecificLocationPublicAnnouncementsRepo(InternalTag, QString locationId);

    ReactiveProperty<DataState<Announcements>> announcementsState{DataState<Announcements>::loading()};

    const QString &locationId() const { return _locationId; }

    // Loads again without showing progress (the screen shows its own).
    QCoro::Task<RestResponse<Announcements>> refresh();

protected:
    void disposeRepo() override;

private:
    QCoro::Task<RestResponse<Announcements>> _loadData();
    void _onPublicAnnouncement(const PublicAnnouncementTopicData &announcement);

    const QString _locationId;
};
