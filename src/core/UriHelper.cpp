/*
 * Builds the router's URLs, with constructPath as the single place where values are encoded and
 * path and query are joined. A notification is reduced to its id, type and unlock flag, which
 * become one path parameter and two of the three query parameters. The announcement route first
 * picks its template and parameter names by location type, then goes through the same function.
 */
#include "core/UriHelper.h"

#include "core/Logger.h"

static QString encoded(const QString &value)
{
    // Everything but the unreserved characters, "+" included.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QUrl UriHelper::constructPath(const QString &routeTemplate, const Params &pathParams, const Params &queryParams)
{
    // Encoded values hold no ":", so a value cannot name another parameter.
    QString path = routeTemplate;
    // Plain text substitution: unitId "a/b" turns "/home/unit/:unitId" into "/home/unit/a%2Fb",
    // still three segments.
    for (const auto &[name, value] : pathParams)
        path.replace(QLatin1Char(':') + name, encoded(value));

    QUrl url;
    // Tolerant mode accepts the percent sequences as already encoded; the default decoded mode
    // would encode "%" again and turn "%2F" into "%252F".
    url.setPath(path, QUrl::TolerantMode);
    if (!queryParams.isEmpty()) {
        QStringList items;
        // Encoding both sides leaves "=" and "&" as separators only: a name "A&B" becomes
        // "unitName=A%26B".
        for (const auto &[name, value] : queryParams)
            items.append(encoded(name) + QLatin1Char('=') + encoded(value));
        url.setQuery(items.join(QLatin1Char('&')), QUrl::TolerantMode);
    }
    return url;
}

QUrl UriHelper::toUriFromDetails(const QString &notificationId, NotificationType type, bool unlockDevice)
{
    return constructPath(QStringLiteral("/notifications/:notificationId"),
                         {{QStringLiteral("notificationId"), notificationId}},
                         {{QStringLiteral("type"), QString::fromStdString(WireEnum<NotificationType>::memberName(type))},
                          {QStringLiteral("unlockDevice"), unlockDevice ? QStringLiteral("true") : QStringLiteral("false")},
                          {QStringLiteral("isUserAction"), QStringLiteral("true")}});
}

QUrl UriHelper::toNotificationUri(const MyNotificationDto &notification)
{
    return toUriFromDetails(QString::fromStdString(notification.id), notification.type, notification.alert.unlock);
}

QUrl UriHelper::toPublicAnnouncementUri(LocationType locationType, const QString &locationId,
                                        const std::optional<QString> &locationName)
{
    QString routeTemplate, idName, nameName;
    switch (locationType) {
    case LocationType::enterprise:
        routeTemplate = QStringLiteral("/home/enterprise/:enterpriseId");
        idName = QStringLiteral("enterpriseId");
        nameName = QStringLiteral("enterpriseName");
        break;
    case LocationType::facility:
        routeTemplate = QStringLiteral("/home/facility/:facilityId");
        idName = QStringLiteral("facilityId");
        nameName = QStringLiteral("facilityName");
        break;
    case LocationType::unit:
        routeTemplate = QStringLiteral("/home/unit/:unitId");
        idName = QStringLiteral("unitId");
        nameName = QStringLiteral("unitName");
        break;
    // Returning here means the code after the switch runs with a template and both names set.
    case LocationType::room:
    case LocationType::swaggerGeneratedUnknown:
        Logger::instance().log(QStringLiteral("Unsupported public announcement location type: {locationType} {locationId}"),
                               {QString::fromStdString(WireEnum<LocationType>::memberName(locationType)), locationId},
                               AppLogLevel::error);
        return constructPath(QStringLiteral("/home"), {});
    }
    Params query;
    // An absent name adds no query at all, while a present but empty one still adds "unitName="
    // for a unit.
    if (locationName)
        query.append({nameName, *locationName});
    return constructPath(routeTemplate, {{idName, locationId}}, query);
}
