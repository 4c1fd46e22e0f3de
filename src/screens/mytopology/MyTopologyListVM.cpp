/*
 * Loads one topology answer, turns it into a sorted list of locations and lets the user switch
 * role subscriptions on them. _getTheTopology picks the request by mode, applyTopology builds the
 * rows for listManager, and its notifier leads to _publishList, which fills the QML model.
 * Subscriptions live in a shared repository: a chip's tap reaches it through
 * changeRoleSubscription and setSelected, and its listener makes QML ask isSelected again. The
 * coroutines may outlast the object, so after a wait they check a QPointer and _disposed before
 * touching a member.
 */
#include "screens/mytopology/MyTopologyListVM.h"

#include "api/ApiMgr.h"
#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/NavigationMgr.h"
#include "core/LocalizationInitializer.h"
#include "repositories/MessageIdHelper.h"
#include "repositories/UserSubscriptionsRepo.h"

#include <QHash>
#include <QPointer>

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

} // namespace

MyTopologyListVM::MyTopologyListVM(std::optional<QString> facilityId, bool configuration,
                                   std::optional<QString> unitId, QObject *parent)
    : QObject(parent), _facilityId(std::move(facilityId)), _unitId(std::move(unitId)), _configuration(configuration)
{
    _subscriptions = UserSubscriptionsRepo::acquire();
    // Both listeners are in place before the load starts: a QCoro task runs at once up to its
    // first wait, so an unusable id sets its error before _getTheTopology returns.
    listManager.notifier().addListener(this, [this] { _publishList(); });
    _subscriptionListener = _subscriptions->subscriptionsState.notifier().addListener(this, [this] {
        ++_chipRevision;
        emit subscriptionsChanged();
        emit chipsChanged();
    });
    _publishList();
    _getTheTopology();
}

MyTopologyListVM::~MyTopologyListVM()
{
    dispose();
}

QmlDataState MyTopologyListVM::subscriptionsState() const
{
    if (!_subscriptions)
        return {};
    return QmlDataState::from(_subscriptions->subscriptionsState.state());
}

void MyTopologyListVM::_publishList()
{
    const auto &state = listManager.state();
    _listState = QmlDataState::from(state);
    // When the state has no data, the model keeps its rows and only listState changes.
    if (state.hasData())
        _items.setItems(*state.data());
    emit listStateChanged();
}

void MyTopologyListVM::refresh()
{
    if (_disposed)
        return;
    listManager.setLoading();
    _subscriptions->refreshData();
    _getTheTopology();
}

void MyTopologyListVM::refreshSubscriptions()
{
    if (!_disposed)
        _subscriptions->refreshData();
}

QCoro::Task<void> MyTopologyListVM::_getTheTopology()
{
    // Numbers each load so a late answer can be told from the current one: if load 1 answers after
    // refresh has started load 2, 1 no longer equals _loadGeneration and the answer is dropped.
    const quint64 generation = ++_loadGeneration;
    QPointer<MyTopologyListVM> self(this);
    TopologyApiClient &client = ApiMgr::instance().topologyApiClient;
    const QString component = QStringLiteral("MyTopologyListVM");
    RestResponse<TopologyDto> response;
    // Configuration mode wins over a facility id, and a facility id over a unit id; with none of
    // them getMyTopology is asked.
    if (_configuration) {
        auto request = client.getConfigurationTopology();
        response = co_await request;
    } else if (_facilityId) {
        const auto id = MessageIdHelper::usableId(*_facilityId, component, QStringLiteral("facility link"));
        if (!id) {
            listManager.setError(QStringLiteral("Invalid facility id"), 0);
            co_return;
        }
        auto request = client.getMyFacility(*id);
        response = co_await request;
    } else if (_unitId) {
        const auto id = MessageIdHelper::usableId(*_unitId, component, QStringLiteral("unit link"));
        if (!id) {
            listManager.setError(QStringLiteral("Invalid unit id"), 0);
            co_return;
        }
        auto request = client.getMyUnit(*id);
        response = co_await request;
    } else {
        auto request = client.getMyTopology();
        response = co_await request;
    }
    // The latest-started load wins.
    if (!self || _disposed || generation != _loadGeneration)
        co_return;
    if (!response.isSuccessful() || !response.body()) {
        listManager.setError(response.errorText().value_or(QString()), response.statusCode());
        co_return;
    }
    applyTopology(*response.body());
}

void MyTopologyListVM::applyTopology(const TopologyDto &topology)
{
    QHash<std::string, std::vector<RoleDto>> rolesByLocation;
    for (const RoleDto &role : topology.roles)
        rolesByLocation[role.idOfLocation].push_back(role);
    // Without a type, takes all roles of the location; with one, only the roles of that type. A
    // unit's id can carry both: if the first unit has role A of type unit and role B of type room,
    // its own row shows A and the rooms show B.
    auto rolesOf = [&](const std::string &id, std::optional<TopologyLocationType> type) {
        const auto it = rolesByLocation.constFind(id);
        if (it == rolesByLocation.constEnd())
            return MyTopologyListItemModel::noRoles();
        std::vector<RoleDto> out;
        for (const RoleDto &role : *it) {
            if (!type || role.type == *type)
                out.push_back(role);
        }
        return out.empty() ? MyTopologyListItemModel::noRoles()
                           : std::make_shared<const std::vector<RoleDto>>(std::move(out));
    };

    QList<MyTopologyListItemModel> items;
    items.reserve(qsizetype(topology.facilities.size() + topology.units.size() + topology.rooms.size() + 1));
    // A unit's list leaves out the levels above it, and a facility's list leaves out the
    // enterprise.
    if (!_unitId) {
        if (!_facilityId && topology.enterprise) {
            // Tappable only in configuration mode: onItemTap has nowhere else to send an
            // enterprise.
            items.append({text(topology.enterprise->id), text(topology.enterprise->name),
                          MyTopologyLocationType::enterprise, rolesOf(topology.enterprise->id, std::nullopt),
                          _configuration});
        }
        // A single facility can be opened only in configuration mode, two or more in either mode;
        // units follow the same rule below.
        const bool facilitiesTappable = topology.facilities.size() >= 2 || _configuration;
        for (const FacilityDto &facility : topology.facilities)
            items.append({text(facility.id), text(facility.name), MyTopologyLocationType::facility,
                          rolesOf(facility.id, std::nullopt), facilitiesTappable});
    }
    const bool unitsTappable = topology.units.size() >= 2 || _configuration;
    for (const UnitDto &unit : topology.units)
        items.append({text(unit.id), text(unit.name), MyTopologyLocationType::unit,
                      rolesOf(unit.id, TopologyLocationType::unit), unitsTappable});
    // A room names no unit: every room takes the room roles of the first unit.
    const MyTopologyListItemModel::Roles roomRoles = topology.units.empty()
        ? MyTopologyListItemModel::noRoles()
        : rolesOf(topology.units.front().id, TopologyLocationType::room);
    for (const RoomDto &room : topology.rooms)
        items.append({text(room.id), text(room.name), MyTopologyLocationType::room, roomRoles, true});
    // One sorted publication for the whole answer.
    listManager.set(items);
}

bool MyTopologyListVM::isSelected(const QString &locationId, const QString &roleId) const
{
    if (!_subscriptions)
        return false;
    // Until the subscriptions are loaded there is no data, and no role counts as selected.
    const auto &data = _subscriptions->subscriptionsState.state().data();
    return data && data->contains(LocationRoleSubscriptionData{locationId, roleId, std::nullopt});
}

QString MyTopologyListVM::_pendingKey(const QString &locationId, const QString &roleId)
{
    // The null character keeps the parts apart: without it, "ab" with "c" and "a" with "bc" would
    // share the key "abc".
    return locationId + QChar(0) + roleId;
}

bool MyTopologyListVM::isPending(const QString &locationId, const QString &roleId) const
{
    return _pending.contains(_pendingKey(locationId, roleId));
}

void MyTopologyListVM::toggleRole(const QString &locationId, const QString &roleId, bool isRoomOrLowerLevel)
{
    changeRoleSubscription(LocationRoleSubscriptionData{locationId, roleId, isRoomOrLowerLevel});
}

// Takes the subscription by value, because the coroutine runs on after toggleRole's temporary is
// gone.
QCoro::Task<void> MyTopologyListVM::changeRoleSubscription(LocationRoleSubscriptionData subscription)
{
    const QString key = _pendingKey(subscription.locationId, subscription.roleId);
    if (_disposed || _pending.contains(key))
        co_return;
    const bool selected = !isSelected(subscription.locationId, subscription.roleId);
    // Marked before the first wait, so a second tap on the same chip returns at the check above
    // instead of sending a second request.
    _pending.insert(key);
    ++_chipRevision;
    emit chipsChanged();
    QPointer<MyTopologyListVM> self(this);
    auto request = setSelected(subscription, selected);
    const NetworkResponse<void> response = co_await request;
    // The QPointer is tested first: _disposed may be read only while the object lives.
    if (!self || _disposed)
        co_return;
    if (!response.success) {
        SnackBarMessageHelper::instance().showSnackbarErrorFromResponse(
            response, LocalizationInitializer::instance().appStrings().unableToChangeRoleSubscription());
    }
    _pending.remove(key);
    ++_chipRevision;
    emit chipsChanged();
}

QCoro::Task<NetworkResponse<void>> MyTopologyListVM::setSelected(LocationRoleSubscriptionData subscription,
                                                                 bool selected)
{
    // Its own reference keeps the repository object alive through the wait, even if dispose gives
    // _subscriptions back meanwhile.
    std::shared_ptr<UserSubscriptionsRepo> repo = _subscriptions;
    if (!repo)
        co_return NetworkResponse<void>(false, 0, QStringLiteral("disposed"));
    auto request = repo->updateSubscription(subscription, selected);
    co_return co_await request;
}

void MyTopologyListVM::onItemTap(const QString &locationId)
{
    const auto item =
        listManager.firstWhereOrNull([&](const MyTopologyListItemModel &m) { return m.id == locationId; });
    if (!item || !item->isTappable)
        return;
    NavigationMgr &navigation = NavigationMgr::instance();
    // Rooms lead to their details in both modes, so they are tested before the configuration mode.
    if (item->type == MyTopologyLocationType::room) {
        navigation.goToRoomDetails(item->id, item->name, true);
        return;
    }
    if (_configuration) {
        navigation.goToTopologyNotificationSettings(item->id, item->name);
        return;
    }
    if (item->type == MyTopologyLocationType::facility)
        navigation.goToMyFacility(item->id);
    else if (item->type == MyTopologyLocationType::unit)
        navigation.goToMyUnit(item->id);
}

void MyTopologyListVM::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    // Removed while _subscriptions still points to the repository; the exchange then leaves null,
    // which subscriptionsState, isSelected and setSelected check for.
    _subscriptions->subscriptionsState.notifier().removeListener(_subscriptionListener);
    std::exchange(_subscriptions, nullptr)->release();
    listManager.dispose();
}
