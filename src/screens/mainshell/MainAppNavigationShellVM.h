#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/DataState.h"
#include "core/FrameThrottle.h"
#include "core/PropertyNotifier.h"
#include "screens/widgets/QmlDataState.h"

#include <memory>

class UserNotificationsRepo;

// The main shell's view model: the number of the user's notifications that
// await a response, for the badge of the Notifications destination.
class MainAppNavigationShellVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main shell's route")
    Q_PROPERTY(QmlDataState countState READ qmlCountState NOTIFY countChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // Acquires the user's notifications and follows them until dispose.
    explicit MainAppNavigationShellVM(QObject *parent = nullptr);
    ~MainAppNavigationShellVM() override;

    PropertyNotifier<DataState<int>> countState{this, &MainAppNavigationShellVM::countChanged,
                                                DataState<int>::loading()};

    QmlDataState qmlCountState() const { return QmlDataState::from(countState.value()); }
    int count() const { return countState.value().data().value_or(0); }

    // Stops following the notifications and gives them back.
    void dispose();

signals:
    void countChanged();

private:
    void _onNotificationsChanged();
    void _refreshData();

    std::shared_ptr<UserNotificationsRepo> _repo;
    quint64 _listener = 0;
    FrameThrottle _countThrottle{[this] { _refreshData(); }};
};
