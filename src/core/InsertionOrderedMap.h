#pragma once

#include <QHash>
#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <optional>
#include <utility>
#include <vector>

// A map that iterates in insertion order, with hashed lookup. Assigning to a
// key already present keeps its place; a key removed and inserted again goes
// to the end. Removal leaves a hole that iteration skips; the holes are
// squeezed out once they outnumber the entries, so every operation stays
// O(1) amortised.
//
// Copies share their entries until one of them changes, as Qt's containers
// do: handing out a snapshot costs nothing, and a snapshot never changes
// under its holder.
template <typename K, typename V>
class InsertionOrderedMap
{
    struct Slot
    {
        K key;
        std::optional<V> value; // none: removed
    };
    struct Data : QSharedData
    {
        std::vector<Slot> cells;
        QHash<K, qsizetype> index;
    };

public:
    class const_iterator
    {
    public:
        const_iterator() = default;
        const K &key() const { return (*_cells)[_pos].key; }
        const V &value() const { return *(*_cells)[_pos].value; }
        const V &operator*() const { return value(); }
        const V *operator->() const { return &value(); }
        const_iterator &operator++()
        {
            ++_pos;
            skipHoles();
            return *this;
        }
        bool operator==(const const_iterator &other) const { return _pos == other._pos; }

    private:
        friend class InsertionOrderedMap;
        const_iterator(const std::vector<Slot> *cells, std::size_t pos) : _cells(cells), _pos(pos) { skipHoles(); }
        void skipHoles()
        {
            while (_pos < _cells->size() && !(*_cells)[_pos].value)
                ++_pos;
        }
        const std::vector<Slot> *_cells = nullptr;
        std::size_t _pos = 0;
    };

    InsertionOrderedMap() : d(new Data) {}

    qsizetype size() const { return d->index.size(); }
    bool isEmpty() const { return d->index.isEmpty(); }
    bool contains(const K &key) const { return d->index.contains(key); }

    // The value of the key, or null; valid until the map changes.
    const V *find(const K &key) const
    {
        const auto it = d->index.constFind(key);
        return it == d->index.cend() ? nullptr : &*d->cells[std::size_t(*it)].value;
    }

    // The value of the key to change in place, or null; valid until the map
    // changes otherwise. Copies the entries first only while they are shared.
    V *edit(const K &key)
    {
        const auto it = d->index.constFind(key);
        return it == d->index.cend() ? nullptr : &*d->cells[std::size_t(*it)].value;
    }

    void insert(const K &key, V value)
    {
        const auto it = d->index.constFind(key);
        if (it != d->index.cend()) {
            const qsizetype pos = *it;
            d->cells[std::size_t(pos)].value = std::move(value);
            return;
        }
        d->index.insert(key, qsizetype(d->cells.size()));
        d->cells.push_back(Slot{key, std::move(value)});
    }

    // Removes the key and gives its value back; none when it was not there.
    std::optional<V> take(const K &key)
    {
        if (!contains(key))
            return std::nullopt;
        const qsizetype pos = d->index.take(key);
        std::optional<V> value = std::exchange(d->cells[std::size_t(pos)].value, std::nullopt);
        if (d->cells.size() > 16 && d->cells.size() > 2 * std::size_t(d->index.size()))
            squeeze();
        return value;
    }

    bool remove(const K &key) { return take(key).has_value(); }

    void clear() { d = new Data; }

    const_iterator begin() const { return const_iterator(&d->cells, 0); }
    const_iterator end() const { return const_iterator(&d->cells, d->cells.size()); }

    QList<K> keys() const
    {
        QList<K> out;
        out.reserve(size());
        for (auto it = begin(); it != end(); ++it)
            out.append(it.key());
        return out;
    }
    QList<V> values() const
    {
        QList<V> out;
        out.reserve(size());
        for (const V &value : *this)
            out.append(value);
        return out;
    }

private:
    void squeeze()
    {
        std::vector<Slot> kept;
        kept.reserve(std::size_t(d->index.size()));
        for (Slot &slot : d->cells) {
            if (!slot.value)
                continue;
            d->index[slot.key] = qsizetype(kept.size());
            kept.push_back(std::move(slot));
        }
        d->cells = std::move(kept);
    }

    QSharedDataPointer<Data> d;
};
