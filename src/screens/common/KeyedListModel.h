#pragma once

#include "screens/common/KeyedListModelBase.h"
#include "screens/common/ListText.h"

#include <QHash>
#include <QList>
#include <QVariant>
#include <algorithm>
#include <optional>
#include <type_traits>
#include <vector>

// A list model over snapshots of Item, matched by key. A subclass gives the
// roles (roleNames()), an item's key and an item's data for a role:
//
//     class BedListModel : public KeyedListModel<BedItemModel>
//     {
//         Q_OBJECT
//         QML_ELEMENT
//     public:
//         enum Role { nameRole = Qt::UserRole + 1, stateRole };
//         QHash<int, QByteArray> roleNames() const override;
//     protected:
//         QString itemKey(const BedItemModel &bed) const override { return bed.id; }
//         QVariant itemData(const BedItemModel &bed, int role) const override;
//     };
//
// and its owner calls setItems() with each snapshot. The texts a view reads
// are bounded (ListText), all but the row's key. An item whose key was
// there before keeps its row object; dataChanged names the roles of
// roleNames() whose data differ. A key that comes n times is n rows: its
// n-th item in a snapshot matches its n-th row.
template <typename Item, typename Key = QString>
class KeyedListModel : public KeyedListModelBase
{
public:
    using Items = QList<Item>;

    const Items &items() const { return _items; }
    const Item &at(int row) const { return _items.at(row); }

    void setItems(Items items)
    {
        // A view's slot may hand over the next snapshot while this one is
        // being applied; it follows once the model is consistent again.
        if (_incoming) {
            _pending = std::move(items);
            return;
        }
        for (std::optional<Items> next = std::move(items); next; next = std::exchange(_pending, std::nullopt)) {
            if (next->isSharedWith(_items))
                continue;
            _incoming = std::move(*next);
            _applyPlan(_match());
            // Same items by now; keep the snapshot's copy rather than ours.
            _items = std::move(*_incoming);
            _incoming.reset();
        }
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const Item &item = _items.at(index.row());
        QVariant value = itemData(item, role);
        if (!ListText::holdsOverlong(value))
            return value;
        // The key names the row to what a tap opens: cut, it names another.
        if constexpr (std::is_same_v<Key, QString>) {
            if (value.typeId() == QMetaType::QString && value.toString() == itemKey(item))
                return value;
        }
        return ListText::bounded(value);
    }

protected:
    using KeyedListModelBase::KeyedListModelBase;

    virtual Key itemKey(const Item &item) const = 0;
    // The item's data for one of roleNames(), or none.
    virtual QVariant itemData(const Item &item, int role) const = 0;

private:
    // For each incoming item, the row of the same key (the n-th row of the
    // key for its n-th item), or -1.
    std::vector<int> _match() const
    {
        const int rows = int(_items.size());
        QHash<Key, int> firstRow; // the key's first row not matched yet
        firstRow.reserve(rows);
        std::vector<int> nextRow(std::size_t(rows), -1);
        for (int row = rows - 1; row >= 0; --row) {
            const Key key = itemKey(_items.at(row));
            const auto it = firstRow.find(key);
            if (it == firstRow.end()) {
                firstRow.insert(key, row);
            } else {
                nextRow[std::size_t(row)] = *it;
                *it = row;
            }
        }
        std::vector<int> out;
        out.reserve(std::size_t(_incoming->size()));
        for (const Item &item : *_incoming) {
            const auto it = firstRow.find(itemKey(item));
            if (it == firstRow.end() || *it < 0) {
                out.push_back(-1);
                continue;
            }
            out.push_back(*it);
            *it = nextRow[std::size_t(*it)];
        }
        return out;
    }

    int _rowCount() const final { return int(_items.size()); }

    void _removeRows(int first, int count) final { _items.remove(first, count); }

    void _moveRows(int first, int count, int to) final
    {
        const auto begin = _items.begin();
        if (to < first)
            std::rotate(begin + to, begin + first, begin + first + count);
        else
            std::rotate(begin + first, begin + first + count, begin + to + count);
    }

    void _insertRows(int row, int count) final
    {
        if (_items.isEmpty() && count == _incoming->size()) {
            _items = *_incoming;
            return;
        }
        _items.insert(row, count, _incoming->at(row));
        for (int i = 1; i < count; ++i)
            _items[row + i] = _incoming->at(row + i);
    }

    QList<int> _updateRow(int row) final
    {
        if (_roles.isEmpty()) {
            _roles = roleNames().keys();
            std::sort(_roles.begin(), _roles.end());
        }
        const Item &incoming = _incoming->at(row);
        Item &current = _items[row];
        QList<int> changed;
        for (int role : _roles) {
            if (itemData(current, role) != itemData(incoming, role))
                changed.append(role);
        }
        current = incoming;
        return changed;
    }

    Items _items;
    std::optional<Items> _incoming;
    std::optional<Items> _pending;
    QList<int> _roles;
};
