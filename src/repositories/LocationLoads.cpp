#include "repositories/LocationLoads.h"

void LocationLoads::follow(const QString &locationId)
{
    // Nothing started before may set it, however late it answers.
    if (!_latest.contains(locationId))
        _latest.insert(locationId, _count + 1);
}

void LocationLoads::unfollow(const QString &locationId)
{
    _latest.remove(locationId);
}

quint64 LocationLoads::start(const QStringList &locationIds)
{
    const quint64 load = ++_count;
    for (const QString &id : locationIds) {
        if (const auto it = _latest.find(id); it != _latest.end())
            *it = load;
    }
    return load;
}

void LocationLoads::supersede(const QString &locationId)
{
    if (const auto it = _latest.find(locationId); it != _latest.end())
        *it = ++_count;
}

bool LocationLoads::mayChange(const QString &locationId, quint64 load) const
{
    const auto it = _latest.constFind(locationId);
    return it != _latest.cend() && *it <= load;
}

void LocationLoads::clear()
{
    _latest.clear();
}
