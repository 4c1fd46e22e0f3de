#pragma once

#include "core/InsertionOrderedMap.h"

#include <QList>
#include <QString>
#include <optional>

// What one publication of a per-location repository changed.
struct MultiLocationChange
{
    // The one location that changed; none when several may have.
    std::optional<QString> locationId;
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
