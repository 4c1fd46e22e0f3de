#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/PropertyNotifier.h"
#include "core/StatefulListManager.h"
#include "screens/locationnotifications/HistoryNotificationDataModel.h"
#include "screens/locationnotifications/LocationHistoryListModel.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>

// A location's full notification history from the history service, newest
// first. Nothing is asked for until the user wants to see it; it is not
// live: it loads again only on retry. A screen embeds it as
// `LocationHistoryNotificationsVM { locationId: ... }`.
class LocationHistoryNotificationsVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString locationId READ locationId WRITE setLocationId NOTIFY locationIdChanged)
    Q_PROPERTY(bool isHistoryShown READ isHistoryShown NOTIFY isHistoryShownChanged)
    Q_PROPERTY(QmlDataState dataState READ dataState NOTIFY dataStateChanged)
    Q_PROPERTY(LocationHistoryListModel *items READ items CONSTANT)
public:
    explicit LocationHistoryNotificationsVM(QObject *parent = nullptr);
    explicit LocationHistoryNotificationsVM(const QString &locationId, QObject *parent = nullptr);
    ~LocationHistoryNotificationsVM() override;

    StatefulListManager<HistoryNotificationDataModel> listManager;
    PropertyNotifier<bool> showHistoryFlag{this, &LocationHistoryNotificationsVM::isHistoryShownChanged, false};

    QString locationId() const { return _locationId; }
    // Another location hides its history again.
    void setLocationId(const QString &locationId);

    bool isHistoryShown() const { return showHistoryFlag.value(); }
    QmlDataState dataState() const { return QmlDataState::from(listManager.state()); }
    LocationHistoryListModel *items() { return &_model; }

    Q_INVOKABLE void showHistory();
    // Progress, then the history asked for again.
    Q_INVOKABLE void refresh();
    void dispose();

    // The running load, for tests; done when none runs.
    QCoro::Task<void> loadNotifications();

signals:
    void locationIdChanged();
    void isHistoryShownChanged();
    void dataStateChanged();

private:
    LocationHistoryListModel _model;
    QString _locationId;
    // The newest load started: an older answer that comes later is dropped.
    quint64 _latestLoad = 0;
    bool _disposed = false;
};
