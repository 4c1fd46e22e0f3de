#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <vector>

// A list model that takes whole snapshots and tells its views only what
// changed between them: rows removed, moved and inserted, and dataChanged for
// the roles whose data differ. A view over it keeps its scroll position, its
// current item and its delegates across a publication. The model is never
// reset; its first fill is one insertion.
//
// This base works out the steps from row numbers alone; the typed storage,
// the keys and the role data are KeyedListModel's.
class KeyedListModelBase : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    int rowCount(const QModelIndex &parent = QModelIndex()) const final;
    int count() const { return _rowCount(); }

signals:
    void countChanged();

protected:
    explicit KeyedListModelBase(QObject *parent = nullptr);

    // Brings the rows to the incoming snapshot. For each incoming item, the
    // current row holding the same item (no row given twice), or -1 for a new
    // one. Rows given to no item are removed; the others keep their relative
    // order where they can, so that the fewest rows move. Planning costs
    // O(n log n); each step then shifts the storage once.
    void _applyPlan(const std::vector<int> &currentRowOfIncoming);

    virtual int _rowCount() const = 0;
    // The storage steps, each called between the matching begin and end call.
    virtual void _removeRows(int first, int count) = 0;
    // Rows first..first+count-1 end at to..to+count-1.
    virtual void _moveRows(int first, int count, int to) = 0;
    // Copies the incoming items row..row+count-1 to the same rows.
    virtual void _insertRows(int row, int count) = 0;
    // Takes the incoming item of the row over the current one; gives the
    // roles whose data differ, in ascending order.
    virtual QList<int> _updateRow(int row) = 0;

private:
    void _removeUnmatched(const std::vector<int> &incomingOfRow);
    void _reorder(const std::vector<int> &incomingOfRow);
    void _insertNew(const std::vector<int> &currentRowOfIncoming);
    void _updateKept(const std::vector<int> &currentRowOfIncoming);
};
