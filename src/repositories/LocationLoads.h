#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Which load may still set each followed location: the latest started for a
// location wins, so a slow older answer never overwrites a newer one. Loads
// are numbered in the order they start; a change made without a request
// (or a fetch) takes a number of its own too.
class LocationLoads
{
public:
    // A location followed anew: only loads started from now on may set it.
    void follow(const QString &locationId);
    void unfollow(const QString &locationId);
    bool isFollowed(const QString &locationId) const { return _latest.contains(locationId); }

    // Starts a load of the followed ones of the locations; its number.
    quint64 start(const QStringList &locationIds);
    // The load with that number has answered (or failed).
    void end(quint64 load);
    // Whether the newest load of the location is still under way: a screen
    // that comes now gets its answer without asking again.
    bool isLoading(const QString &locationId) const;
    // A change made now, newer than every load under way: their answers may
    // predate it.
    void supersede(const QString &locationId);
    // The number of the newest load started: a fetch started now knows as
    // much as that load.
    quint64 newest() const { return _count; }

    // Whether the load (or fetch) with that number may still set the
    // location: it is followed and no newer load of it has started.
    bool mayChange(const QString &locationId, quint64 load) const;

    void clear();

private:
    QHash<QString, quint64> _latest;
    // Loads under way and the followed locations each asked for.
    QHash<quint64, QStringList> _underWay;
    quint64 _count = 0;
};
