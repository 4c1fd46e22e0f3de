#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QAbstractTableModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "screens/profiles/GridDataModel.h"

#include <memory>
#include <vector>

// The escalation grid as a table for the matrix view. A new grid is applied
// cell by cell: only cells whose content changed are reported, so the view
// keeps its delegates (the search field's focus among them) and its scroll
// position. A grid with fewer rows than before leaves the rest as spare rows
// (the view gives them no height) rather than removing them: the table view
// rebuilds every delegate it shows when rows are added or removed, which
// costs several frames on each keystroke of a search.
class CategoryEscalationGridModel : public QAbstractTableModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by the profile details view model")
    // Rows of the grid itself; the rows after them are spare.
    Q_PROPERTY(int gridRowCount READ gridRowCount NOTIFY gridRowCountChanged)
public:
    enum Role { typeRole = Qt::UserRole + 1, cellRole };
    Q_ENUM(Role)

    using QAbstractTableModel::QAbstractTableModel;

    void setGrid(std::shared_ptr<const GridDataModel> grid);
    const GridDataModel *grid() const { return _grid.get(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int gridRowCount() const { return _grid ? _grid->rowCount() : 0; }
    // The cell type of a column's header cell (for its width); -1 outside.
    Q_INVOKABLE int headerType(int column) const;
    // What a cell shows (as its delegate reads it), whether or not the view
    // holds a delegate for it; an empty cell outside the grid.
    Q_INVOKABLE QVariantMap cellAt(int row, int column) const;
    // Counts of cells reported changed by the last setGrid (tests).
    int lastChangedCells() const { return _lastChanged; }

    // What a cell shows, as QML reads it.
    static QVariantMap describe(const GridDataModel &grid, int row, int column);
    // Whether two cells at one place would show the same.
    static bool sameCell(const GridDataModel &a, const GridDataModel &b, int row, int column);

signals:
    void gridRowCountChanged();

private:
    std::shared_ptr<const GridDataModel> _grid;
    int _rows = 0;
    int _columns = 0;
    int _lastChanged = 0;
};
