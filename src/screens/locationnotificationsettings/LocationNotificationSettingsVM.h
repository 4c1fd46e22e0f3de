#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/NetworkResponse.h"
#include "core/PropertyNotifier.h"
#include "core/StatefulListManager.h"
#include "core/SubscriptionDisposables.h"
#include "screens/common/KeyedListModel.h"
#include "screens/locationnotificationsettings/LocationProfileImplementationItemModel.h"
#include "screens/locationnotificationsettings/LocationProfileImplementationItemVM.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <memory>
#include <optional>

class AllNotificationProfilesRepo;
class LocationNotificationSettingsRepo;

// The profiles implemented at the location, in the list's order.
class LocationProfileImplementationListModel : public KeyedListModel<LocationProfileImplementationItemModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its view model")
public:
    enum Role { profileIdRole = Qt::UserRole + 1, profileNameRole, isDefaultRole };
    using KeyedListModel::KeyedListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString itemKey(const LocationProfileImplementationItemModel &item) const override { return item.profileId; }
    QVariant itemData(const LocationProfileImplementationItemModel &item, int role) const override;
};

// The location notification settings screen: the profiles implemented at
// one location, its default, and adding, making default and removing them.
// Each listed profile has a card view model of its own, made when the
// profile first appears and disposed when it leaves the list.
class LocationNotificationSettingsVM : public QObject, public SubscriptionDisposables
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the location notification settings route")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QmlDataState listState READ listState NOTIFY listStateChanged)
    Q_PROPERTY(LocationProfileImplementationListModel *profiles READ profiles CONSTANT)
    Q_PROPERTY(bool isAdding READ isAdding NOTIFY isAddingChanged)
public:
    LocationNotificationSettingsVM(QString locationId, std::optional<QString> locationName,
                                   QObject *parent = nullptr);
    ~LocationNotificationSettingsVM() override;

    const QString locationId;
    const std::optional<QString> locationName;

    StatefulListManager<LocationProfileImplementationItemModel> profileList;
    // Set while an addition runs, until its answer (after the reload) came.
    PropertyNotifier<bool> adding{this, &LocationNotificationSettingsVM::isAddingChanged, false};

    QString title() const;
    QmlDataState listState() const { return QmlDataState::from(profileList.state()); }
    LocationProfileImplementationListModel *profiles() { return &_model; }
    bool isAdding() const { return adding.value(); }

    // The card of a listed profile, none for another.
    Q_INVOKABLE LocationProfileImplementationItemVM *cardFor(const QString &profileId) const;

    // Reloads the location's settings and the list of all profiles together.
    Q_INVOKABLE void refresh();
    QCoro::Task<void> refreshAll();

    QCoro::Task<NetworkResponse<void>> addProfile(NotificationProfileSearchItemModel profile);
    QCoro::Task<NetworkResponse<void>> setDefaultProfile(QString profileId);
    QCoro::Task<NetworkResponse<void>> removeProfile(QString profileId);

    // The add button: the profile search, whose choice is added.
    Q_INVOKABLE void openProfileSearch();
    // A profile chosen in the search: added while the add button shows progress.
    QCoro::Task<void> onProfileSelected(NotificationProfileSearchItemModel profile);
    // The card's checkbox, ticked or not: makes the profile the default.
    Q_INVOKABLE void onDefaultToggled(const QString &profileId);
    // The card's delete button: asks, then removes.
    Q_INVOKABLE void confirmRemoval(const QString &profileId);

    void dispose() override;

signals:
    void listStateChanged();
    void isAddingChanged();

private:
    void _processCombinedResult();
    void _buildList();
    void _syncCards();

    std::shared_ptr<LocationNotificationSettingsRepo> _topologySettingsRepo;
    std::shared_ptr<AllNotificationProfilesRepo> _allProfilesRepo;
    std::optional<QString> _lastAddedProfileId;
    LocationProfileImplementationListModel _model;
    QHash<QString, LocationProfileImplementationItemVM *> _cards;
    bool _disposed = false;
};
