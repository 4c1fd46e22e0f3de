#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/StatefulListManager.h"
#include "screens/activenotifications/NotificationHeaderItems.h"
#include "screens/activenotifications/NotificationListModel.h"
#include "screens/widgets/QmlDataState.h"

#include <memory>

class UserNotificationsRepo;

// The user's worklist: the notifications awaiting the user's response and
// those the user has accepted, each group under its heading, in list order.
class ActiveNotificationsVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the notification list's route")
    Q_PROPERTY(QmlDataState dataState READ dataState NOTIFY dataStateChanged)
    Q_PROPERTY(NotificationListModel *items READ items CONSTANT)
public:
    explicit ActiveNotificationsVM(QObject *parent = nullptr);
    ~ActiveNotificationsVM() override;

    // Loading until the user's notifications first load; then their rows.
    StatefulListManager<NotificationListEntry> listManager;

    QmlDataState dataState() const { return QmlDataState::from(listManager.state()); }
    NotificationListModel *items() { return &_model; }

    // Loads the notifications again; rows held stay shown meanwhile.
    Q_INVOKABLE void refresh();
    void dispose();

signals:
    void dataStateChanged();

private:
    void _onNotifications();

    NotificationListModel _model;
    std::shared_ptr<UserNotificationsRepo> _repo;
    quint64 _listener = 0;
};
