#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "api/wire/TopologyRecords.h"
#include "core/NetworkResponse.h"
#include "core/StatefulListManager.h"
#include "pipeline/LocationRoleSubscriptionData.h"
#include "screens/mytopology/MyTopologyListModel.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <memory>
#include <optional>

class UserSubscriptionsRepo;

// The topology the user may see, level by level, with a chip per role that
// subscribes the user to it. In configuration mode it is the location
// picker of the configuration area.
class MyTopologyListVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the topology list's route")
    Q_PROPERTY(QmlDataState listState READ listState NOTIFY listStateChanged)
    Q_PROPERTY(MyTopologyListModel *items READ items CONSTANT)
    Q_PROPERTY(bool configuration READ configuration CONSTANT)
    Q_PROPERTY(QmlDataState subscriptionsState READ subscriptionsState NOTIFY subscriptionsChanged)
    // Raised on every change of the subscription set or of the pending chips,
    // so bindings that call isSelected and isPending are evaluated again.
    Q_PROPERTY(int chipRevision READ chipRevision NOTIFY chipsChanged)
public:
    MyTopologyListVM(std::optional<QString> facilityId, bool configuration, std::optional<QString> unitId,
                     QObject *parent = nullptr);
    ~MyTopologyListVM() override;

    StatefulListManager<MyTopologyListItemModel> listManager;

    QmlDataState listState() const { return _listState; }
    MyTopologyListModel *items() { return &_items; }
    bool configuration() const { return _configuration; }
    QmlDataState subscriptionsState() const;
    int chipRevision() const { return _chipRevision; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void refreshSubscriptions();
    Q_INVOKABLE bool isSelected(const QString &locationId, const QString &roleId) const;
    Q_INVOKABLE bool isPending(const QString &locationId, const QString &roleId) const;
    // A chip's tap: switches the subscription; the chip stays pending, and
    // cannot be tapped again, until the server has answered.
    Q_INVOKABLE void toggleRole(const QString &locationId, const QString &roleId, bool isRoomOrLowerLevel);
    Q_INVOKABLE void onItemTap(const QString &locationId);

    QCoro::Task<NetworkResponse<void>> setSelected(LocationRoleSubscriptionData subscription, bool selected);
    QCoro::Task<void> changeRoleSubscription(LocationRoleSubscriptionData subscription);

    // Builds the list from one topology answer.
    void applyTopology(const TopologyDto &topology);

    void dispose();

signals:
    void listStateChanged();
    void subscriptionsChanged();
    void chipsChanged();

private:
    QCoro::Task<void> _getTheTopology();
    void _publishList();
    static QString _pendingKey(const QString &locationId, const QString &roleId);

    const std::optional<QString> _facilityId;
    const std::optional<QString> _unitId;
    const bool _configuration;
    std::shared_ptr<UserSubscriptionsRepo> _subscriptions;
    MyTopologyListModel _items;
    QmlDataState _listState;
    QSet<QString> _pending;
    int _chipRevision = 0;
    quint64 _subscriptionListener = 0;
    quint64 _loadGeneration = 0;
    bool _disposed = false;
};
