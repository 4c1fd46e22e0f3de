/*
 * Records a model's change signals as text lines and reads its rows back as strings. Six spies
 * hold the signal arguments, while _order holds a pointer to the spy for each signal;
 * takeSignals() joins the two to restore the overall order and uses up both. It and rows() read
 * the model through a plain pointer, so the model must still exist when they are called.
 */
#include "support/ModelProbe.h"

#include <QAbstractItemModel>

namespace testsupport {

ModelProbe::ModelProbe(QAbstractItemModel *model)
    : _model(model),
      _tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal),
      _inserted(model, &QAbstractItemModel::rowsInserted),
      _removed(model, &QAbstractItemModel::rowsRemoved),
      _moved(model, &QAbstractItemModel::rowsMoved),
      _changed(model, &QAbstractItemModel::dataChanged),
      _layout(model, &QAbstractItemModel::layoutChanged),
      _reset(model, &QAbstractItemModel::modelReset)
{
    // Connected after the spies, so each spy holds its arguments by the time
    // its turn is noted.
    auto note = [this](QSignalSpy *spy) { return [this, spy] { _order.append(spy); }; };
    _connections = {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, note(&_inserted)),
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, note(&_removed)),
        QObject::connect(model, &QAbstractItemModel::rowsMoved, note(&_moved)),
        QObject::connect(model, &QAbstractItemModel::dataChanged, note(&_changed)),
        QObject::connect(model, &QAbstractItemModel::layoutChanged, note(&_layout)),
        QObject::connect(model, &QAbstractItemModel::modelReset, note(&_reset)),
    };
}

ModelProbe::~ModelProbe()
{
    // These connections have no receiver object that would end them, and their lambdas point into
    // this probe: a model that outlives it would otherwise write to a dead _order.
    for (const auto &c : std::as_const(_connections))
        QObject::disconnect(c);
}

QStringList ModelProbe::takeSignals()
{
    auto span = [](const QList<QVariant> &args, int first) {
        return QStringLiteral("%1..%2").arg(args.at(first).toInt()).arg(args.at(first + 1).toInt());
    };
    const QHash<int, QByteArray> names = _model->roleNames();
    QStringList out;
    for (QSignalSpy *spy : std::as_const(_order)) {
        // For insert, change, insert, _order is _inserted, _changed, _inserted: the first and
        // third turns take the two argument lists of _inserted, oldest first.
        const QList<QVariant> args = spy->takeFirst();
        if (spy == &_inserted) {
            // Argument 0 is the parent index; first and last row follow at 1 and 2.
            out << QStringLiteral("insert ") + span(args, 1);
        } else if (spy == &_removed) {
            out << QStringLiteral("remove ") + span(args, 1);
        } else if (spy == &_moved) {
            // The destination parent sits at 3, so the destination row is argument 4.
            out << QStringLiteral("move %1 before %2").arg(span(args, 1)).arg(args.at(4).toInt());
        } else if (spy == &_changed) {
            // Qt takes an empty role list to mean that any role may have changed; the line then
            // ends right after the rows and a space. A role without a name appears as its number.
            QStringList roles;
            for (int role : args.at(2).value<QList<int>>())
                roles << QString::fromUtf8(names.value(role, QByteArray::number(role)));
            out << QStringLiteral("change %1..%2 %3")
                       .arg(args.at(0).value<QModelIndex>().row())
                       .arg(args.at(1).value<QModelIndex>().row())
                       .arg(roles.join(QLatin1Char(',')));
        } else if (spy == &_layout) {
            out << QStringLiteral("layout");
        } else {
            out << QStringLiteral("reset");
        }
    }
    _order.clear();
    return out;
}

QStringList ModelProbe::rows(const QByteArrayList &roleNames) const
{
    const QHash<int, QByteArray> names = _model->roleNames();
    // A name the model does not have becomes role -1, so its cell keeps its place in the line.
    QList<int> roles;
    for (const QByteArray &name : roleNames)
        roles << names.key(name, -1);
    QStringList out;
    // Covers the top-level rows and column 0; children are not visited.
    for (int row = 0; row < _model->rowCount(); ++row) {
        QStringList cells;
        for (int role : std::as_const(roles))
            cells << _model->data(_model->index(row, 0), role).toString();
        out << cells.join(QLatin1Char(':'));
    }
    return out;
}

} // namespace testsupport
