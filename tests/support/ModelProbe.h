#pragma once

#include <QAbstractItemModelTester>
#include <QByteArrayList>
#include <QSignalSpy>
#include <QStringList>

class QAbstractItemModel;

namespace testsupport {

// Every model under test goes through one of these: Qt's model tester checks
// each change in fatal mode (a broken promise to the views stops the test
// program), and the change signals are kept in the order they came, as lines
// a test can compare:
//   "insert 0..2", "remove 3..3", "move 1..2 before 5", "change 4..4 name,level",
//   "layout", "reset".
class ModelProbe
{
public:
    explicit ModelProbe(QAbstractItemModel *model);
    ~ModelProbe();
    ModelProbe(const ModelProbe &) = delete;
    ModelProbe &operator=(const ModelProbe &) = delete;

    // The signals since the last call.
    QStringList takeSignals();
    // Each row's data for the roles, joined with ":" (e.g. "b1:Bed 1:2").
    QStringList rows(const QByteArrayList &roleNames) const;

private:
    QAbstractItemModel *_model;
    QAbstractItemModelTester _tester;
    QSignalSpy _inserted, _removed, _moved, _changed, _layout, _reset;
    // Which spy recorded each signal, in order.
    QList<QSignalSpy *> _order;
    QList<QMetaObject::Connection> _connections;
};

} // namespace testsupport
