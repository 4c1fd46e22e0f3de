#include "screens/common/KeyedListModelBase.h"

#include <algorithm>

namespace {

// Counts present slots before a slot, with a slot's presence changing as
// rows move: O(log n) either way.
class SlotCounter
{
public:
    explicit SlotCounter(int size) : _tree(size + 1, 0) {}

    void add(int slot, int delta)
    {
        for (int i = slot + 1; i < int(_tree.size()); i += i & -i)
            _tree[i] += delta;
    }

    int before(int slot) const
    {
        int sum = 0;
        for (int i = slot; i > 0; i -= i & -i)
            sum += _tree[i];
        return sum;
    }

private:
    std::vector<int> _tree;
};

// Marks a longest strictly increasing subsequence of `ranks`: the rows that
// stay where they are while the others move around them.
std::vector<bool> longestIncreasingRun(const std::vector<int> &ranks)
{
    const int n = int(ranks.size());
    std::vector<int> tails;          // rows; their ranks increase
    std::vector<int> previous(n, -1);
    for (int i = 0; i < n; ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), ranks[i],
                                         [&](int row, int rank) { return ranks[row] < rank; });
        if (at != tails.begin())
            previous[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> stays(n, false);
    for (int row = tails.empty() ? -1 : tails.back(); row >= 0; row = previous[row])
        stays[row] = true;
    return stays;
}

} // namespace

KeyedListModelBase::KeyedListModelBase(QObject *parent) : QAbstractListModel(parent)
{
}

int KeyedListModelBase::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _rowCount();
}

void KeyedListModelBase::_applyPlan(const std::vector<int> &currentRowOfIncoming)
{
    const int before = _rowCount();
    std::vector<int> incomingOfRow(before, -1);
    for (std::size_t j = 0; j < currentRowOfIncoming.size(); ++j) {
        if (currentRowOfIncoming[j] >= 0)
            incomingOfRow[currentRowOfIncoming[j]] = int(j);
    }
    _removeUnmatched(incomingOfRow);
    std::erase(incomingOfRow, -1);
    _reorder(incomingOfRow);
    _insertNew(currentRowOfIncoming);
    _updateKept(currentRowOfIncoming);
    if (_rowCount() != before)
        emit countChanged();
}

// From the end, so that the rows still to remove keep their numbers; one
// signal for each run of neighbours.
void KeyedListModelBase::_removeUnmatched(const std::vector<int> &incomingOfRow)
{
    for (int row = int(incomingOfRow.size()) - 1; row >= 0;) {
        if (incomingOfRow[row] >= 0) {
            --row;
            continue;
        }
        const int last = row;
        while (row >= 0 && incomingOfRow[row] < 0)
            --row;
        const int first = row + 1;
        beginRemoveRows(QModelIndex(), first, last);
        _removeRows(first, last - first + 1);
        endRemoveRows();
    }
}

// incomingOfRow: for each row left, in row order, its place in the snapshot.
// The rows of a longest run already in snapshot order stay; each other row
// moves to just after the row that precedes it in the snapshot. Neighbours
// that move to the same place together move in one step.
void KeyedListModelBase::_reorder(const std::vector<int> &incomingOfRow)
{
    const int n = int(incomingOfRow.size());
    std::vector<int> rowByRank;
    {
        std::vector<std::pair<int, int>> byIncoming;
        byIncoming.reserve(n);
        for (int row = 0; row < n; ++row)
            byIncoming.emplace_back(incomingOfRow[row], row);
        std::sort(byIncoming.begin(), byIncoming.end());
        rowByRank.reserve(n);
        for (const auto &entry : byIncoming)
            rowByRank.push_back(entry.second);
    }
    std::vector<int> rank(n);
    for (int r = 0; r < n; ++r)
        rank[rowByRank[r]] = r;

    const std::vector<bool> stays = longestIncreasingRun(rank);
    if (std::find(stays.begin(), stays.end(), false) == stays.end())
        return;

    // One order of slots for every place a row can be: each row's place now,
    // and for a row that moves, its place after the staying row that precedes
    // it in the snapshot (after any rows moved there before it).
    std::vector<std::vector<int>> movedAfter(n + 1); // [staying row + 1]
    int anchor = -1;
    for (int r = 0; r < n; ++r) {
        const int row = rowByRank[r];
        if (stays[row])
            anchor = row;
        else
            movedAfter[anchor + 1].push_back(row);
    }
    std::vector<int> slotNow(n), slotMoved(n, -1);
    int slotCount = 0;
    for (int row : movedAfter[0])
        slotMoved[row] = slotCount++;
    for (int row = 0; row < n; ++row) {
        slotNow[row] = slotCount++;
        for (int moved : movedAfter[row + 1])
            slotMoved[moved] = slotCount++;
    }
    SlotCounter present(slotCount);
    for (int row = 0; row < n; ++row)
        present.add(slotNow[row], 1);

    for (int r = 0; r < n;) {
        const int row = rowByRank[r];
        if (stays[row]) {
            ++r;
            continue;
        }
        const int from = present.before(slotNow[row]);
        int count = 1;
        while (r + count < n) {
            const int next = rowByRank[r + count];
            if (stays[next] || present.before(slotNow[next]) != from + count)
                break;
            ++count;
        }
        const int destination = present.before(slotMoved[row]);
        if (destination < from || destination > from + count) {
            beginMoveRows(QModelIndex(), from, from + count - 1, QModelIndex(), destination);
            _moveRows(from, count, destination > from ? destination - count : destination);
            endMoveRows();
        }
        for (int i = 0; i < count; ++i) {
            const int moved = rowByRank[r + i];
            present.add(slotNow[moved], -1);
            present.add(slotMoved[moved], 1);
        }
        r += count;
    }
}

// Once the kept rows stand in snapshot order, each new item's place in the
// snapshot is its row.
void KeyedListModelBase::_insertNew(const std::vector<int> &currentRowOfIncoming)
{
    const int n = int(currentRowOfIncoming.size());
    for (int j = 0; j < n;) {
        if (currentRowOfIncoming[j] >= 0) {
            ++j;
            continue;
        }
        const int first = j;
        while (j < n && currentRowOfIncoming[j] < 0)
            ++j;
        beginInsertRows(QModelIndex(), first, j - 1);
        _insertRows(first, j - first);
        endInsertRows();
    }
}

// One dataChanged for each run of neighbours whose changed roles are the same.
void KeyedListModelBase::_updateKept(const std::vector<int> &currentRowOfIncoming)
{
    int first = -1;
    int last = -1;
    QList<int> runRoles;
    auto flush = [&] {
        if (first >= 0)
            emit dataChanged(index(first), index(last), runRoles);
        first = -1;
    };
    for (int row = 0; row < int(currentRowOfIncoming.size()); ++row) {
        if (currentRowOfIncoming[row] < 0) {
            flush();
            continue;
        }
        QList<int> roles = _updateRow(row);
        if (roles.isEmpty()) {
            flush();
            continue;
        }
        if (first >= 0 && roles == runRoles) {
            last = row;
            continue;
        }
        flush();
        first = last = row;
        runRoles = std::move(roles);
    }
    flush();
}
