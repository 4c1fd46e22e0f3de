/*
 * Numbers loads and local changes from one counter and keeps, per followed location, the lowest
 * number that may still set it. An answer is checked against that number through mayChange.
 */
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
    QStringList asked;
    for (const QString &id : locationIds) {
        if (const auto it = _latest.find(id); it != _latest.end()) {
            *it = load;
            asked.append(id);
        }
    }
    _underWay.insert(load, asked);
    return load;
}

void LocationLoads::end(quint64 load)
{
    _underWay.remove(load);
}

bool LocationLoads::isLoading(const QString &locationId) const
{
    const auto latest = _latest.constFind(locationId);
    if (latest == _latest.cend())
        return false;
    // Following at count 4 stores 5, and load 5 may be for other locations only. Checking the ids
    // it asked for keeps this one from seeming to load.
    const auto load = _underWay.constFind(*latest);
    return load != _underWay.cend() && load->contains(locationId);
}

void LocationLoads::supersede(const QString &locationId)
{
    // If load 5 is under way, this stores 6, so mayChange refuses answer 5.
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
    // The counter runs on, so numbers given out earlier are not reused.
    _latest.clear();
    _underWay.clear();
}
