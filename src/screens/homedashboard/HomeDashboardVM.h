#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "core/PropertyNotifier.h"
#include "core/StatefulListManager.h"
#include "screens/homedashboard/HomeDashboardListModel.h"
#include "screens/homedashboard/LocationItemModel.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <memory>

#include "screens/homedashboard/LocationDashboardItemVM.h"
class MultipleLocationNotificationsRepo;
class MultipleLocationPatientAssignmentRepo;
class UserSubscriptionsRepo;

// The home dashboard's list: the locations of the user's subscriptions,
// followed live. Every subscription holds one reference on its location in
// the two location repositories while the dashboard shows it.
class HomeDashboardVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home dashboard's route")
    Q_PROPERTY(QmlDataState listState READ listState NOTIFY listStateChanged)
    Q_PROPERTY(HomeDashboardListModel *items READ items CONSTANT)
    Q_PROPERTY(bool isClearing READ isClearing NOTIFY isClearingChanged)
public:
    explicit HomeDashboardVM(QObject *parent = nullptr);
    ~HomeDashboardVM() override;

    StatefulListManager<LocationItemModel> listManager;
    PropertyNotifier<bool> clearing{this, &HomeDashboardVM::isClearingChanged, false};

    QmlDataState listState() const { return _listState; }
    HomeDashboardListModel *items() { return &_items; }
    bool isClearing() const { return clearing.value(); }
    // What this view model holds in the location repositories.
    const QStringList &registeredLocationIds() const { return _registeredIds; }

    Q_INVOKABLE void clearAssignments() { onClearAssignments(); }
    QCoro::Task<void> onClearAssignments();
    Q_INVOKABLE void onRefreshAssignments();
    Q_INVOKABLE void onModifyAssignments();
    // A row's own view model, owned by this one until the row disposes it.
    Q_INVOKABLE LocationDashboardItemVM *createItemVM(const QString &locationId);

    void dispose();

signals:
    void listStateChanged();
    void isClearingChanged();

private:
    QCoro::Task<void> _updateBasedOnSubscriptions();
    void _publishList();

    std::shared_ptr<UserSubscriptionsRepo> _subscriptions;
    std::shared_ptr<MultipleLocationNotificationsRepo> _notifications;
    std::shared_ptr<MultipleLocationPatientAssignmentRepo> _assignments;
    HomeDashboardListModel _items;
    QmlDataState _listState;
    QStringList _registeredIds;
    quint64 _subscriptionListener = 0;
    // The newest run of the subscription step; an older answer is dropped.
    quint64 _runGeneration = 0;
    bool _disposed = false;
};
