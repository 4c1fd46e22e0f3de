#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/StatefulListManager.h"
#include "screens/activenotifications/NotificationHeaderItems.h"
#include "screens/activenotifications/NotificationListModel.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <memory>

class MultipleLocationNotificationsRepo;

// The active notifications of one location, whoever they are addressed to,
// live. The location counts as shown from the moment its id is set until
// dispose. A screen embeds it as `LocationActiveNotificationsVM { locationId: ... }`.
class LocationActiveNotificationsVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString locationId READ locationId WRITE setLocationId NOTIFY locationIdChanged)
    Q_PROPERTY(QmlDataState dataState READ dataState NOTIFY dataStateChanged)
    Q_PROPERTY(NotificationListModel *items READ items CONSTANT)
public:
    explicit LocationActiveNotificationsVM(QObject *parent = nullptr);
    explicit LocationActiveNotificationsVM(const QString &locationId, QObject *parent = nullptr);
    ~LocationActiveNotificationsVM() override;

    // The location's notifications in list order; loading until they load.
    StatefulListManager<NotificationListEntry> listManager;

    QString locationId() const { return _locationId; }
    // Shows another location: the old one is given back, the new one counted.
    void setLocationId(const QString &locationId);

    QmlDataState dataState() const { return QmlDataState::from(listManager.state()); }
    NotificationListModel *items() { return &_model; }

    // Progress until every location of the repository has loaded again.
    Q_INVOKABLE void refresh();
    void dispose();

signals:
    void locationIdChanged();
    void dataStateChanged();

private:
    void _onNotifications(bool forced);
    QCoro::Task<void> _refresh();

    NotificationListModel _model;
    std::shared_ptr<MultipleLocationNotificationsRepo> _repo;
    QString _locationId;
    quint64 _listener = 0;
    // A load that asks for the location runs (the one that adding a location
    // whose last load failed starts, or a refresh): progress, not its last
    // error, until it answers.
    bool _ownReloadRunning = false;
};
