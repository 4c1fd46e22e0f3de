#pragma once

#include "api/wire/HistoryEnums.h"

#include <QString>
#include <QStringList>

// The rules of notification ids: a pure id, optionally followed by "_" and
// the decimal value of a NotificationLocationLevel ("n1_3": n1 at unit level).
class NotificationIdHelper
{
public:
    // The text before the first "_"; the whole id when it has none.
    static QString getPureNotificationId(const QString &id);
    static bool isPureNotificationId(const QString &id);
    // The level of an id of exactly two parts whose suffix is a level's value;
    // `all` for every other id.
    static NotificationLocationLevel getLocationLevel(const QString &id);
    // The id followed by "_1", "_2", "_3" and "_4".
    static QStringList getAllPossibleIds(const QString &id);
};
