#pragma once

#include "api/wire/NotificationRecords.h"
#include "api/wire/NotificationServiceEnums.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>
#include <utility>

// Route addresses for the router. Values from outside (ids, names) are percent-encoded: a
// path value always stays one segment and a query value one value, whatever it holds, so
// an id with "/", "?", "#" or "%" cannot open another screen. Ids of unreserved characters
// (letters, digits, "-", ".", "_", "~") come out unchanged. The router takes the encoded
// form (QUrl::FullyEncoded), splits the path at "/" and decodes each segment and value.
class UriHelper
{
public:
    // Name and value pairs, in order.
    using Params = QList<std::pair<QString, QString>>;

    // Replaces each ":name" of the route template ("/home/unit/:unitId") by the encoded value,
    // in the order given; with query parameters, adds them as an encoded query.
    static QUrl constructPath(const QString &routeTemplate, const Params &pathParams,
                              const Params &queryParams = {});

    // "/notifications/<id>?type=<member>&unlockDevice=<true|false>&isUserAction=true"
    static QUrl toUriFromDetails(const QString &notificationId, NotificationType type, bool unlockDevice = false);
    static QUrl toNotificationUri(const MyNotificationDto &notification);

    // The enterprise, facility or unit route of a location, with its name when given; "/home"
    // (and an error logged) for any other location type.
    static QUrl toPublicAnnouncementUri(LocationType locationType, const QString &locationId,
                                        const std::optional<QString> &locationName = std::nullopt);
};
