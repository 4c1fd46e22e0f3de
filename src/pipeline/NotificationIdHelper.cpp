/*
 * Takes notification ids apart at the underscore and builds them, reading a suffix's level from a
 * table made of the enum's own wire values.
 */
#include "pipeline/NotificationIdHelper.h"

#include <QHash>

namespace {

const QChar separator = QLatin1Char('_');

const QHash<QString, NotificationLocationLevel> &levelsBySuffix()
{
    static const QHash<QString, NotificationLocationLevel> table = [] {
        QHash<QString, NotificationLocationLevel> out;
        for (NotificationLocationLevel level : WireEnum<NotificationLocationLevel>::values) {
            // A level without a wire value gets no entry, so no suffix can select it.
            if (const auto value = WireEnum<NotificationLocationLevel>::wireValue(level))
                out.insert(QString::number(*value), level);
        }
        return out;
    }();
    return table;
}

} // namespace

QString NotificationIdHelper::getPureNotificationId(const QString &id)
{
    const qsizetype at = id.indexOf(separator);
    return at < 0 ? id : id.left(at);
}

bool NotificationIdHelper::isPureNotificationId(const QString &id)
{
    return !id.contains(separator);
}

NotificationLocationLevel NotificationIdHelper::getLocationLevel(const QString &id)
{
    const QStringList parts = id.split(separator);
    // "n1" gives one part and "n1_3_2" three, so both end here.
    if (parts.size() != 2)
        return NotificationLocationLevel::all;
    // Suffixes match as text: "3" is found, "03" is not and falls back to all.
    return levelsBySuffix().value(parts.at(1), NotificationLocationLevel::all);
}

QStringList NotificationIdHelper::getAllPossibleIds(const QString &id)
{
    QStringList out;
    // Expects a pure id: "n1_3" would become "n1_3_1", which getLocationLevel reads as all.
    for (int suffix = 1; suffix <= 4; ++suffix)
        out.append(id + separator + QString::number(suffix));
    return out;
}
