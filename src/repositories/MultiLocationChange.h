#pragma once

#include "core/InsertionOrderedMap.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>

// What one publication of a per-location repository changed.
struct MultiLocationChange
{
    // The one location that changed; none when several may have.
    std::optional<QString> locationId;
};

// How the own loads of the followed locations ended: a location counts as
// loaded only after a load that asked for it succeeded, and a location whose
// own load failed keeps its error until its own next load succeeds, whatever
// loads of other locations publish meanwhile.
struct LocationLoadStates
{
    struct Error
    {
        QVariant error;
        int statusCode = 0;
    };

    bool isLoaded(const QString &locationId) const
    {
        return _loaded.contains(locationId) && !_failed.contains(locationId);
    }
    // A load succeeded for it since it was followed (perhaps failed since).
    bool hasAnswered(const QString &locationId) const { return _loaded.contains(locationId); }
    const Error *errorOf(const QString &locationId) const
    {
        const auto it = _failed.constFind(locationId);
        return it == _failed.cend() ? nullptr : &*it;
    }

    // For the repository.
    void loaded(const QString &locationId)
    {
        _loaded.insert(locationId);
        _failed.remove(locationId);
    }
    void failed(const QString &locationId, Error error) { _failed.insert(locationId, std::move(error)); }
    void forget(const QString &locationId)
    {
        _loaded.remove(locationId);
        _failed.remove(locationId);
    }

private:
    QSet<QString> _loaded;
    QHash<QString, Error> _failed;
};

// What a per-location repository holds: a value per followed location, in
// the order they were first added, and how their loads ended.
template <typename V>
struct HeldByLocation
{
    InsertionOrderedMap<QString, V> byLocation;
    LocationLoadStates loads;
};

// A read-only view of a by-location map that a repository changes in place:
// it shows the live map, so it reflects later changes too. Screens copy what
// they keep.
template <typename K, typename V>
class LiveMapView
{
public:
    using Map = InsertionOrderedMap<K, V>;
    using const_iterator = typename Map::const_iterator;

    explicit LiveMapView(const Map *map) : _map(map) {}

    qsizetype size() const { return _map->size(); }
    bool isEmpty() const { return _map->isEmpty(); }
    bool contains(const K &key) const { return _map->contains(key); }
    const V *find(const K &key) const { return _map->find(key); }
    const_iterator begin() const { return _map->begin(); }
    const_iterator end() const { return _map->end(); }
    QList<K> keys() const { return _map->keys(); }
    QList<V> values() const { return _map->values(); }

private:
    const Map *_map;
};
