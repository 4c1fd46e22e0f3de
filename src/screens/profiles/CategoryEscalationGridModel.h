#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QAbstractTableModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "screens/profiles/GridDataModel.h"

#include <memory>
#include <vector>

// The escalation grid as a table for the matrix view. A new grid is applied
// cell by cell: rows and columns are added or taken off at the end and only
// cells whose content changed are reported, so the view keeps its delegates
// (the search field's focus among them) and its scroll position.
class CategoryEscalationGridModel : public QAbstractTableModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by the profile details view model")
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

    // The cell type of a column's header cell (for its width); -1 outside.
    Q_INVOKABLE int headerType(int column) const;
    // Counts of cells reported changed by the last setGrid (tests).
    int lastChangedCells() const { return _lastChanged; }

    // What a cell shows, as QML reads it.
    static QVariantMap describe(const GridDataModel &grid, int row, int column);

private:
    std::shared_ptr<const GridDataModel> _grid;
    std::vector<std::vector<QVariantMap>> _cells;
    int _lastChanged = 0;
};
