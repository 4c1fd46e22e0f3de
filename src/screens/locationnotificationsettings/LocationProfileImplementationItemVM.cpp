/*
 * Turns three repository states (the location's settings, the profile's settings, the location's
 * roles) into the view state of one profile card. Repository events run _processProfileSettings,
 * which rebuilds the mapping, and rows() flattens that for QML. Edits travel the other way: choose
 * and addNextRole pick a role id, the mapping methods change a copy of the shown mapping, and
 * _send shows and submits it whole. The saving flag lets one edit through at a time, while _sent
 * keeps the submitted mapping on screen until the location settings differ from those it was based
 * on.
 */
#include "screens/locationnotificationsettings/LocationProfileImplementationItemVM.h"

#include "api/wire/WireJsonObject.h"
#include "app/messages/SnackBarMessageHelper.h"
#include "core/LocalizationInitializer.h"
#include "repositories/LocationNotificationSettingsRepo.h"
#include "repositories/NotificationProfileSettingsRepo.h"
#include "repositories/SpecificLocationRolesRepo.h"
#include "screens/locationnotificationsettings/LocationNotificationSettingKeys.h"

#include <QPointer>
#include <QVariantMap>
#include <algorithm>

namespace {

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

// The result points into data.locationRoles, so it is valid only as long as that vector stays
// unchanged. Null means the location has no role with this id.
const RoleDto *roleWithId(const TopologyProfileImplementationViewData &data, const QString &id)
{
    for (const RoleDto &role : data.locationRoles) {
        if (text(role.id) == id)
            return &role;
    }
    return nullptr;
}

const AbstractRoleMapping *mappingOf(const QList<AbstractRoleMapping> &mapping, const QString &abstractRole)
{
    for (const AbstractRoleMapping &entry : mapping) {
        if (entry.abstractRole == abstractRole)
            return &entry;
    }
    return nullptr;
}

// Adds an empty entry when the abstract role has none, so callers can edit the result without a
// check. The reference points into the list and must not be kept across a later append. Callers
// pass a copy of the shown mapping, so an entry added for an edit that is then dropped never
// reaches the view.
AbstractRoleMapping &mappingFor(QList<AbstractRoleMapping> &mapping, const QString &abstractRole)
{
    for (AbstractRoleMapping &entry : mapping) {
        if (entry.abstractRole == abstractRole)
            return entry;
    }
    mapping.append(AbstractRoleMapping{abstractRole, {}});
    return mapping.last();
}

// A null pointer or a value that is not an array gives an empty list, and elements that are not
// strings are skipped, so ["3", 4, "5"] becomes 3 and 5.
QStringList idsIn(const nlohmann::ordered_json *value)
{
    QStringList ids;
    if (value && value->is_array()) {
        for (const auto &id : *value) {
            if (id.is_string())
                ids << text(id.get<std::string>());
        }
    }
    return ids;
}

// These strings are the "kind" values that rows() hands to QML, so a renamed one must be changed
// there too.
QString kindName(RoleChoiceEntry::Kind kind)
{
    switch (kind) {
    case RoleChoiceEntry::Kind::role:
        return QStringLiteral("role");
    case RoleChoiceEntry::Kind::missing:
        return QStringLiteral("missing");
    case RoleChoiceEntry::Kind::remove:
        return QStringLiteral("remove");
    }
    return {};
}

// The answer for an edit that needs no request. It never passes through _send, so neither the
// saving flag nor the message helper is touched.
QCoro::Task<NetworkResponse<void>> unchanged()
{
    co_return NetworkResponse<void>(true, 0);
}

const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}

} // namespace

// Members are initialised in the order the class declares them: profileNameNotifier reads
// item.profileName before item is moved into _item, and the repositories come after _item because
// their ids are read from it. Moving these declarations could read a moved-from item. Each acquire
// here is matched by a release in dispose.
LocationProfileImplementationItemVM::LocationProfileImplementationItemVM(LocationProfileImplementationItemModel item,
                                                                         QObject *parent)
    : QObject(parent),
      profileNameNotifier(this, &LocationProfileImplementationItemVM::profileNameChanged, item.profileName),
      _item(std::move(item)),
      _automaticMappingPending(_item.isNewlyAdded),
      _profileSettingsRepo(NotificationProfileSettingsRepo::acquire(_item.profileId)),
      _topologyNotificationSettingsRepo(LocationNotificationSettingsRepo::acquire(_item.locationId)),
      _locationRolesRepo(SpecificLocationRolesRepo::acquire(_item.locationId))
{
    viewState.addListener(this, [this] { emit viewStateChanged(); });
    // All three streams share one handler that ignores the event's value and reads the current
    // state of every repository, so the order in which they answer does not matter.
    const auto process = [this](const auto &) { _processProfileSettings(); };
    subscriptions.add(_topologyNotificationSettingsRepo->settingsState.stream().listen(this, process));
    subscriptions.add(_profileSettingsRepo->settingsState.stream().listen(this, process));
    subscriptions.add(_locationRolesRepo->rolesState.stream().listen(this, process));
}

LocationProfileImplementationItemVM::~LocationProfileImplementationItemVM()
{
    dispose();
}

// isNewlyAdded keeps the value it had at construction, whatever the newer item says. The
// comparison has to come before the assignment, since afterwards both sides would be the same.
void LocationProfileImplementationItemVM::setItem(const LocationProfileImplementationItemModel &item)
{
    const bool changed = !(item == _item);
    const bool pending = _item.isNewlyAdded;
    _item = item;
    _item.isNewlyAdded = pending;
    if (changed)
        emit itemChanged();
}

// Rebuilds the view state from the current repository states. It needs data from all three; until
// then it passes on an error if there is one and otherwise leaves the view state as it was.
void LocationProfileImplementationItemVM::_processProfileSettings()
{
    if (_disposed)
        return;
    const auto &location = _topologyNotificationSettingsRepo->settingsState.value();
    const auto &profile = _profileSettingsRepo->settingsState.value();
    const auto &roles = _locationRolesRepo->rolesState.value();
    // The sent mapping counts only while the location settings equal those it was made on. Once
    // they differ, the ids are read from the settings again.
    if (_sent && !(_sent->basis == location))
        _sent.reset();
    if (location.hasData() && profile.hasData() && roles.hasData()) {
        const auto &definitions = location.data()->profileDefinitions;
        const auto definition = std::find_if(definitions.begin(), definitions.end(), [&](const auto &d) {
            return text(d.notificationProfileId) == _item.profileId;
        });
        // Being removed: the card goes with the next list.
        if (definition == definitions.end())
            return;
        // The name comes from the profile's own settings and replaces the one the item was built
        // with.
        profileNameNotifier.setValue(text(profile.data()->name));

        TopologyProfileImplementationViewData data;
        data.locationRoles = *roles.data();
        QList<std::pair<QString, QString>> byName;
        // The profile's list decides which abstract roles appear and in what order. One without
        // mapped ids still gets an entry with an empty list, so its row can offer the add button.
        for (const std::string &abstractRole : profile.data()->abstractRoles) {
            AbstractRoleMapping entry{text(abstractRole), {}};
            // Without a sent mapping the ids come from the location's definition of this profile.
            // With one they come from that mapping, and an abstract role it does not mention stays
            // empty.
            if (!_sent)
                entry.roleIds = idsIn(definition->abstractRoleToRealRoleMapping.find(abstractRole));
            else if (const AbstractRoleMapping *sent = mappingOf(_sent->mapping, entry.abstractRole))
                entry.roleIds = sent->roleIds;
            // Only abstract roles without ids are matched, so an existing mapping is left alone.
            // Names must be equal to the letter, and the first match wins: abstract role "Nurse"
            // and a location role "Nurse" with id 7 give the pair (Nurse, 7), while "nurse" gives
            // none.
            if (_automaticMappingPending && entry.roleIds.isEmpty()) {
                const auto namesake = std::find_if(data.locationRoles.begin(), data.locationRoles.end(),
                                                   [&](const RoleDto &role) { return role.name == abstractRole; });
                if (namesake != data.locationRoles.end())
                    byName.append({entry.abstractRole, text(namesake->id)});
            }
            data.roleMapping.append(std::move(entry));
        }
        // Cleared before the view state is set and the pairs are sent, because either can lead
        // back into this method, which would then map the same roles again.
        _automaticMappingPending = false;
        // Must precede addRoleMappings, which starts from the mapping held in viewState and does
        // nothing when there is no data.
        viewState.setValue(ViewState::withData(std::move(data)));
        if (!byName.isEmpty())
            addRoleMappings(byName);
        return;
    }
    // Carries the error, status code and loading flag over to the card's own state type, without
    // data. Nothing is returned for a state that has no error.
    auto errorOf = [](const auto &s) -> std::optional<ViewState> {
        if (!s.hasError())
            return std::nullopt;
        return ViewState({.isLoading = s.isLoading(), .error = s.error(), .statusCode = s.statusCode()});
    };
    // The first error found is shown, looked for in the order location, profile, roles.
    std::optional<ViewState> error = errorOf(location);
    if (!error)
        error = errorOf(profile);
    if (!error)
        error = errorOf(roles);
    if (error)
        viewState.setValue(*error);
}

// With location roles A, B, C and mapped ids A and C, the list for C is B, C, remove: A is left
// out because another chooser holds it. For a mapped id X that the location lacks, the list is
// missing X, then the unmapped roles, then remove. The order matters, since choose() receives only
// an index into it.
QList<RoleChoiceEntry> LocationProfileImplementationItemVM::chooserEntries(const TopologyProfileImplementationViewData &data,
                                                                           const QString &abstractRole,
                                                                           const QString &mappedRoleId)
{
    const AbstractRoleMapping *mapping = mappingOf(data.roleMapping, abstractRole);
    const QStringList mapped = mapping ? mapping->roleIds : QStringList();
    QList<RoleChoiceEntry> entries;
    if (!roleWithId(data, mappedRoleId))
        entries.append({RoleChoiceEntry::Kind::missing, mappedRoleId, strings().locationRoleNotFound(mappedRoleId)});
    for (const RoleDto &role : data.locationRoles) {
        const QString id = text(role.id);
        if (id != mappedRoleId && mapped.contains(id))
            continue;
        entries.append({RoleChoiceEntry::Kind::role, id, text(role.name)});
    }
    // The removal carries the mapped id, so choose() can pass entry.roleId straight on to
    // removeRoleMapping.
    entries.append({RoleChoiceEntry::Kind::remove, mappedRoleId, strings().locationRemoveRole()});
    return entries;
}

// Follows the order of the location's roles: with A, B, C and A mapped, the answer is B. An
// abstract role without an entry gets the first role. No value means that every role is mapped or
// that the location has none, and rows() then reports canAdd as false.
std::optional<QString> LocationProfileImplementationItemVM::firstUnmappedRole(
    const TopologyProfileImplementationViewData &data, const QString &abstractRole)
{
    const AbstractRoleMapping *mapping = mappingOf(data.roleMapping, abstractRole);
    for (const RoleDto &role : data.locationRoles) {
        const QString id = text(role.id);
        if (!mapping || !mapping->roleIds.contains(id))
            return id;
    }
    return std::nullopt;
}

// Built anew on each read from the current view state; without data the list is empty.
QVariantList LocationProfileImplementationItemVM::rows() const
{
    QVariantList rows;
    const auto &data = viewState.value().data();
    if (!data)
        return rows;
    for (const AbstractRoleMapping &mapping : data->roleMapping) {
        QVariantList choosers;
        for (const QString &id : mapping.roleIds) {
            const QList<RoleChoiceEntry> entries = chooserEntries(*data, mapping.abstractRole, id);
            QVariantList entryList;
            int selected = 0;
            for (int i = 0; i < entries.size(); ++i) {
                const RoleChoiceEntry &e = entries.at(i);
                // The removal has the same role id as the mapped entry and stands last, so without
                // the test on its kind it would always end up selected. For mapped id C and the
                // entries B, C, remove, the index is 1.
                if (e.kind != RoleChoiceEntry::Kind::remove && e.roleId == id)
                    selected = i;
                entryList.append(QVariantMap{{QStringLiteral("kind"), kindName(e.kind)},
                                             {QStringLiteral("roleId"), e.roleId},
                                             {QStringLiteral("label"), e.label}});
            }
            const bool found = roleWithId(*data, id) != nullptr;
            choosers.append(QVariantMap{{QStringLiteral("roleId"), id},
                                        {QStringLiteral("found"), found},
                                        {QStringLiteral("label"), entries.at(selected).label},
                                        {QStringLiteral("selectedIndex"), selected},
                                        {QStringLiteral("entries"), entryList}});
        }
        rows.append(QVariantMap{
            {QStringLiteral("abstractRole"), mapping.abstractRole},
            {QStringLiteral("addKey"), LocationNotificationSettingKeys::addRoleButtonKey(mapping.abstractRole)},
            {QStringLiteral("canAdd"), firstUnmappedRole(*data, mapping.abstractRole).has_value()},
            {QStringLiteral("choosers"), choosers}});
    }
    return rows;
}

QCoro::Task<NetworkResponse<void>> LocationProfileImplementationItemVM::addRoleMapping(QString abstractRole,
                                                                                      QString roleId)
{
    return addRoleMappings({{std::move(abstractRole), std::move(roleId)}});
}

// Replaces the id in place, so the order of the choosers is kept: with 3 and 5 mapped, changing 5
// to 9 gives 3 and 9. An old id that is no longer mapped, or one equal to the new id, sends
// nothing.
QCoro::Task<NetworkResponse<void>> LocationProfileImplementationItemVM::updateRoleMapping(QString abstractRole,
                                                                                         QString oldRoleId,
                                                                                         QString newRoleId)
{
    const auto &data = viewState.value().data();
    if (!data || saving.value())
        return unchanged();
    QList<AbstractRoleMapping> mapping = data->roleMapping;
    QStringList &ids = mappingFor(mapping, abstractRole).roleIds;
    const qsizetype at = ids.indexOf(oldRoleId);
    if (at < 0 || oldRoleId == newRoleId)
        return unchanged();
    ids[at] = newRoleId;
    return _send(std::move(mapping));
}

QCoro::Task<NetworkResponse<void>> LocationProfileImplementationItemVM::removeRoleMapping(QString abstractRole,
                                                                                         QString roleId)
{
    const auto &data = viewState.value().data();
    if (!data || saving.value())
        return unchanged();
    QList<AbstractRoleMapping> mapping = data->roleMapping;
    // Takes out the first occurrence only. False means that the id was not mapped, so there is
    // nothing to send.
    if (!mappingFor(mapping, abstractRole).roleIds.removeOne(roleId))
        return unchanged();
    return _send(std::move(mapping));
}

// Puts all pairs into a single request. Sent one by one, the second would be turned away, because
// the first sets the saving flag. Ids are appended without a check for duplicates, so the caller
// has to pass ids that are not mapped yet.
QCoro::Task<NetworkResponse<void>> LocationProfileImplementationItemVM::addRoleMappings(
    QList<std::pair<QString, QString>> pairs)
{
    const auto &data = viewState.value().data();
    if (!data || saving.value() || pairs.isEmpty())
        return unchanged();
    QList<AbstractRoleMapping> mapping = data->roleMapping;
    for (const auto &[abstractRole, roleId] : pairs)
        mappingFor(mapping, abstractRole).roleIds.append(roleId);
    return _send(std::move(mapping));
}

void LocationProfileImplementationItemVM::addNextRole(const QString &abstractRole)
{
    const auto &data = viewState.value().data();
    if (!data)
        return;
    if (const auto id = firstUnmappedRole(*data, abstractRole))
        addRoleMapping(abstractRole, *id);
}

// The entries are rebuilt with the function rows() used, so that the index means the same entry.
// An index out of range is ignored, and so are the missing entry and the role already mapped.
void LocationProfileImplementationItemVM::choose(const QString &abstractRole, const QString &mappedRoleId,
                                                 int entryIndex)
{
    const auto &data = viewState.value().data();
    if (!data)
        return;
    const QList<RoleChoiceEntry> entries = chooserEntries(*data, abstractRole, mappedRoleId);
    if (entryIndex < 0 || entryIndex >= entries.size())
        return;
    const RoleChoiceEntry entry = entries.at(entryIndex);
    switch (entry.kind) {
    case RoleChoiceEntry::Kind::remove:
        removeRoleMapping(abstractRole, entry.roleId);
        break;
    case RoleChoiceEntry::Kind::missing:
        break;
    case RoleChoiceEntry::Kind::role:
        if (entry.roleId != mappedRoleId)
            updateRoleMapping(abstractRole, mappedRoleId, entry.roleId);
        break;
    }
}

// Shows the new mapping at once, sends it, and takes it back if the request is refused. The
// mapping is taken by value, because the coroutine still runs after its caller has returned.
QCoro::Task<NetworkResponse<void>> LocationProfileImplementationItemVM::_send(QList<AbstractRoleMapping> mapping)
{
    // Starting from an explicit object and explicit arrays keeps empty ones as {} and [] where a
    // default value would be null. Nurse with 3 and 5 and Doctor with none become
    // {"Nurse":["3","5"],"Doctor":[]}.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const AbstractRoleMapping &entry : mapping) {
        nlohmann::ordered_json ids = nlohmann::ordered_json::array();
        for (const QString &id : entry.roleIds)
            ids.push_back(id.toStdString());
        json[entry.abstractRole.toStdString()] = std::move(ids);
    }
    // Tells after the wait whether this object still exists; members may be used then only through
    // it.
    QPointer<LocationProfileImplementationItemVM> self(this);
    saving.setValue(true);
    // Held by this frame: the card may go before the answer comes.
    const std::shared_ptr<LocationNotificationSettingsRepo> repo = _topologyNotificationSettingsRepo;
    // A copy, since the repository's state can change during the wait and the check after it needs
    // the state at the time of sending.
    const DataState<LocationNotificationSettingDto> basis = repo->settingsState.value();
    const std::optional<SentMapping> before = _sent;
    if (const auto &shown = viewState.value().data()) {
        TopologyProfileImplementationViewData changed = *shown;
        changed.roleMapping = mapping;
        // Recorded before the request starts, so that a repository event during the request
        // rebuilds the view with this change in it.
        _sent = SentMapping{basis, mapping};
        viewState.setValue(ViewState::withData(std::move(changed)));
    }
    auto task = repo->addOrUpdateProfile(_item.profileId, WireJsonObject(std::move(json)));
    NetworkResponse<void> response = co_await std::move(task);
    // Both tests are needed: the object may be deleted, or still exist with its notifiers already
    // disposed. In either case the response is still returned, but no message is shown.
    if (self && !self->_disposed) {
        self->saving.setValue(false);
        // Refused: back to what was shown before. A late confirmation (408)
        // keeps the change, which the server has most likely taken.
        if (!response.success && response.statusCode != 408 && self->_sent && self->_sent->basis == basis) {
            // Reached only if the location settings are still those of the sending. Had newer ones
            // arrived, the view would show them already and there would be nothing to undo.
            self->_sent = before;
            self->_processProfileSettings();
        }
        SnackBarMessageHelper::instance().handleNetworkResponse(response);
    }
    co_return response;
}

void LocationProfileImplementationItemVM::refresh()
{
    refreshAll();
}

// Returns when all three reloads have ended. Their results reach the card through the stream
// listeners, not through this coroutine.
QCoro::Task<void> LocationProfileImplementationItemVM::refreshAll()
{
    if (_disposed)
        co_return;
    // Set before the reloads start, so that it cannot overwrite a result they deliver.
    viewState.setValue(ViewState::loading());
    // Local copies keep the repositories alive across the waits, and no member is used after the
    // first one, so the card may be destroyed meanwhile.
    const auto profile = _profileSettingsRepo;
    const auto location = _topologyNotificationSettingsRepo;
    const auto roles = _locationRolesRepo;
    // All three are started before the first wait, so they run side by side rather than one after
    // another.
    auto loadingProfile = profile->refresh();
    auto loadingLocation = location->refresh();
    auto loadingRoles = roles->refresh();
    co_await std::move(loadingProfile);
    co_await std::move(loadingLocation);
    co_await std::move(loadingRoles);
}

// May be called more than once, as the destructor calls it too; the flag makes sure each
// repository is released only once. It is set first, so that an event arriving during the teardown
// finds _processProfileSettings closed. Subscriptions end before the notifiers and repositories
// they use.
void LocationProfileImplementationItemVM::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    SubscriptionDisposables::dispose();
    viewState.dispose();
    profileNameNotifier.dispose();
    saving.dispose();
    _profileSettingsRepo->release();
    _topologyNotificationSettingsRepo->release();
    _locationRolesRepo->release();
}
