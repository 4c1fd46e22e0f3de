#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "api/wire/ProfileRecords.h"
#include "core/DataState.h"
#include "core/NetworkResponse.h"
#include "core/StatefulListManager.h"
#include "core/SubscriptionDisposables.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <memory>

class NotificationProfileSettingsRepo;

// The abstract roles of one profile, in plain text order, with adding and
// removing them. Made by the roles panel, which sets the profile id once.
class NotificationProfileAbstractRolesVM : public QObject, public SubscriptionDisposables
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(QmlDataState dataState READ dataState NOTIFY rolesChanged)
    Q_PROPERTY(QStringList roles READ roles NOTIFY rolesChanged)
public:
    explicit NotificationProfileAbstractRolesVM(QObject *parent = nullptr);
    ~NotificationProfileAbstractRolesVM() override;

    QString profileId() const { return _profileId; }
    // Acquires the profile's settings; later calls change nothing.
    void setProfileId(const QString &profileId);

    StatefulListManager<QString> roleList;
    QmlDataState dataState() const { return QmlDataState::from(roleList.state()); }
    QStringList roles() const;

    Q_INVOKABLE void refresh();
    QCoro::Task<NetworkResponse<void>> addRole(QString name);
    QCoro::Task<NetworkResponse<void>> deleteRole(QString name);

    // The dialogs of the panel.
    Q_INVOKABLE void showNewRoleDialog();
    Q_INVOKABLE void showRoleDeleteConfirmation(const QString &name);

    void dispose() override;

signals:
    void profileIdChanged();
    void rolesChanged();

private:
    void _onProfileData(const DataState<NotificationProfileSettingsDto> &state);

    QString _profileId;
    std::shared_ptr<NotificationProfileSettingsRepo> _profileSettingsRepo;
    bool _disposed = false;
};
