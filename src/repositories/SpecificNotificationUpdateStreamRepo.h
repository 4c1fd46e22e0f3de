#pragma once

#include "api/mqtt/ApiDataUpdateNotification.h"
#include "api/wire/UpdateStatusRecords.h"
#include "core/MyStreamController.h"
#include "core/Stream.h"
#include "repositories/RepoBase.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The status updates of every notification some screen shows, decoded, on
// one stream: each screen adds the ids it shows and picks its own updates by
// id. One shared instance; it does not reload anything itself, its
// subscriber's reconnects are for the holders.
class SpecificNotificationUpdateStreamRepo : public RepoBase
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    static std::shared_ptr<SpecificNotificationUpdateStreamRepo> acquire();
    explicit SpecificNotificationUpdateStreamRepo(InternalTag);

    // Counted per topic: an id added twice stays followed until removed twice.
    // An id that cannot be a topic segment is logged and skipped.
    void addLocations(const QStringList &notificationIds);
    void removeLocations(const QStringList &notificationIds);

    Stream<MyNotificationUpdateDto> onNotificationUpdate() const { return _updates.stream(); }

    // ["api", "notification", id, "update"]; none for an unsafe id.
    static std::optional<QString> topicOf(const QString &notificationId);

protected:
    void disposeRepo() override;

private:
    void _onUpdate(const ApiDataUpdateNotification &message);
    static QStringList _topicsOf(const QStringList &notificationIds);

    MyStreamController<MyNotificationUpdateDto> _updates;
};
