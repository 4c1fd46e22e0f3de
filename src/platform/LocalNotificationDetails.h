#pragma once

#include <QString>

// The platform options of a kind of toast: its name tells the kinds apart;
// the urgency and the category are the hints the desktop's notification
// server reads (how long a toast stays, how it is grouped).
struct LocalNotificationDetails
{
    // The freedesktop urgency levels, in their wire order.
    enum class Urgency { low, normal, critical };

    QString name;
    Urgency urgency = Urgency::normal;
    QString category;
    // Never expires and stays after a click: the program withdraws it
    // itself. Otherwise the server's own timeout applies.
    bool resident = false;

    // An alert of the top priorities stays until it is acted on; none is
    // low: a desktop may show a low-urgency toast in its list only, and a
    // clinical alert must not go unseen.
    static Urgency urgencyOfPriority(qint64 priority) { return priority >= 8 ? Urgency::critical : Urgency::normal; }

    LocalNotificationDetails withUrgency(Urgency value) const
    {
        LocalNotificationDetails copy = *this;
        copy.urgency = value;
        return copy;
    }

    LocalNotificationDetails asResident() const
    {
        LocalNotificationDetails copy = *this;
        copy.resident = true;
        return copy;
    }

    bool operator==(const LocalNotificationDetails &) const = default;
};
