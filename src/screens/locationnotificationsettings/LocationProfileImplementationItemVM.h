#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "api/wire/ProfileRecords.h"
#include "api/wire/TopologyRecords.h"
#include "core/DataState.h"
#include "core/MyValueNotifier.h"
#include "core/NetworkResponse.h"
#include "core/PropertyNotifier.h"
#include "core/SubscriptionDisposables.h"
#include "screens/locationnotificationsettings/LocationProfileImplementationItemModel.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <memory>
#include <optional>
#include <vector>

class LocationNotificationSettingsRepo;
class NotificationProfileSettingsRepo;
class SpecificLocationRolesRepo;

// The location roles mapped to one abstract role of a profile.
struct AbstractRoleMapping
{
    QString abstractRole;
    QStringList roleIds;
    bool operator==(const AbstractRoleMapping &) const = default;
};

// What a card's role-mapping area shows: every abstract role of the profile,
// in the profile's order, with the ids mapped to it, and the location's roles.
struct TopologyProfileImplementationViewData
{
    QList<AbstractRoleMapping> roleMapping;
    std::vector<RoleDto> locationRoles;
};

// One entry of a mapped role's drop-down. A removal is its own kind, so no
// role id can be taken for one; `missing` stands for a mapped id that the
// location no longer has, shown as not found.
struct RoleChoiceEntry
{
    enum class Kind { role, missing, remove };
    Kind kind = Kind::role;
    QString roleId;
    QString label;
    bool operator==(const RoleChoiceEntry &) const = default;
};

// The view model of one profile card: the profile's name and how its
// abstract roles map to the location's roles. Every change sends the
// profile's whole mapping and shows it until the next location settings
// arrive, which then show what the server holds; a refused change goes back
// at once. A profile the screen has just added gets its roles mapped to the
// location's roles of the same name once.
class LocationProfileImplementationItemVM : public QObject, public SubscriptionDisposables
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the location notification settings screen")
    Q_PROPERTY(QString profileId READ profileId CONSTANT)
    Q_PROPERTY(QString profileName READ profileName NOTIFY profileNameChanged)
    Q_PROPERTY(bool isDefault READ isDefault NOTIFY itemChanged)
    Q_PROPERTY(QmlDataState mappingState READ mappingState NOTIFY viewStateChanged)
    // One entry per abstract role: abstractRole, addKey, canAdd, choosers
    // (each: roleId, found, label, selectedIndex, entries of kind, roleId, label).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY viewStateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
public:
    using ViewState = DataState<TopologyProfileImplementationViewData>;

    explicit LocationProfileImplementationItemVM(LocationProfileImplementationItemModel item, QObject *parent = nullptr);
    ~LocationProfileImplementationItemVM() override;

    MyValueNotifier<ViewState> viewState{ViewState::loading()};
    PropertyNotifier<QString> profileNameNotifier;
    PropertyNotifier<bool> saving{this, &LocationProfileImplementationItemVM::isSavingChanged, false};

    const LocationProfileImplementationItemModel &item() const { return _item; }
    // The screen's newer item for the same profile (default flag, name).
    void setItem(const LocationProfileImplementationItemModel &item);

    QString profileId() const { return _item.profileId; }
    QString profileName() const { return profileNameNotifier.value(); }
    bool isDefault() const { return _item.isDefault; }
    QmlDataState mappingState() const { return QmlDataState::from(viewState.value()); }
    QVariantList rows() const;
    bool isSaving() const { return saving.value(); }

    // The drop-down of one mapped id: the location roles not yet mapped to
    // the abstract role, the mapped role itself kept in its place (or, for an
    // id the location lacks, a not-found entry first), then the removal.
    static QList<RoleChoiceEntry> chooserEntries(const TopologyProfileImplementationViewData &data,
                                                 const QString &abstractRole, const QString &mappedRoleId);
    // The first location role not mapped to the abstract role, or none.
    static std::optional<QString> firstUnmappedRole(const TopologyProfileImplementationViewData &data,
                                                    const QString &abstractRole);

    // Each sends the whole mapping with the change; nothing without view data
    // or while another change is under way (ok, status 0), or when the change
    // would change nothing. A failure is told by an error message.
    QCoro::Task<NetworkResponse<void>> addRoleMapping(QString abstractRole, QString roleId);
    QCoro::Task<NetworkResponse<void>> updateRoleMapping(QString abstractRole, QString oldRoleId, QString newRoleId);
    QCoro::Task<NetworkResponse<void>> removeRoleMapping(QString abstractRole, QString roleId);
    QCoro::Task<NetworkResponse<void>> addRoleMappings(QList<std::pair<QString, QString>> pairs);

    // The add button: maps the first location role not yet mapped.
    Q_INVOKABLE void addNextRole(const QString &abstractRole);
    // An entry chosen in the drop-down of the mapped id.
    Q_INVOKABLE void choose(const QString &abstractRole, const QString &mappedRoleId, int entryIndex);

    // Shows progress and reloads the profile, the location's settings and roles.
    Q_INVOKABLE void refresh();
    QCoro::Task<void> refreshAll();

    void dispose() override;

signals:
    void profileNameChanged();
    void itemChanged();
    void viewStateChanged();
    void isSavingChanged();

private:
    void _processProfileSettings();
    QCoro::Task<NetworkResponse<void>> _send(QList<AbstractRoleMapping> mapping);

    // A change sent: shown, and the base of the next change, while the
    // location settings are still those it was made on. The server may have
    // taken it although its confirmation came late (408).
    struct SentMapping
    {
        DataState<LocationNotificationSettingDto> basis;
        QList<AbstractRoleMapping> mapping;
    };

    LocationProfileImplementationItemModel _item;
    std::optional<SentMapping> _sent;
    bool _automaticMappingPending = false;
    bool _disposed = false;
    std::shared_ptr<NotificationProfileSettingsRepo> _profileSettingsRepo;
    std::shared_ptr<LocationNotificationSettingsRepo> _topologyNotificationSettingsRepo;
    std::shared_ptr<SpecificLocationRolesRepo> _locationRolesRepo;
};
