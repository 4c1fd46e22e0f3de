#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/DataState.h"
#include "core/MyValueNotifier.h"

// The main shell's view model: the number of the user's notifications that
// await a response, for the badge of the Notifications destination.
class MainAppNavigationShellVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main shell's route")
    Q_PROPERTY(bool countLoading READ countLoading NOTIFY countChanged)
    Q_PROPERTY(bool countError READ countError NOTIFY countChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // What the shell counts: the state of the user's notifications, as the
    // number of those that await a response (accepted ones are not counted).
    using AwaitingCountSource = MyValueNotifier<DataState<int>>;

    // Without a source the count stays loading.
    explicit MainAppNavigationShellVM(AwaitingCountSource *source = nullptr, QObject *parent = nullptr);

    MyValueNotifier<DataState<int>> countState{DataState<int>::loading()};

    bool countLoading() const { return countState.value().isLoading(); }
    bool countError() const { return !countLoading() && countState.value().hasError(); }
    int count() const { return countState.value().data().value_or(0); }

    void dispose();

signals:
    void countChanged();

private:
    void _refreshData();

    AwaitingCountSource *_source;
    AwaitingCountSource::ListenerId _listener = 0;
};
