/*
 * Joins a profile's settings with the category tree into one escalation grid and hands each new
 * grid to the table's model. Both inputs come from shared repositories; a change in either, in the
 * search text or in the expansion set leads to _localUiRefresh, which publishes a fresh grid
 * through gridData. Writes go to the repositories as coroutines and leave the grid alone until new
 * settings arrive. The object may be gone when an await ends, so code that uses it afterwards
 * checks a QPointer first.
 */
#include "screens/profiles/NotificationProfileDetailsVM.h"

#include "api/ApiMgr.h"
#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/NavigationMgr.h"
#include "core/LocalizationInitializer.h"
#include "core/Logger.h"
#include "core/NullableStringExtensions.h"
#include "pipeline/RingtoneHelper.h"
#include "repositories/AllNotificationCategoriesRepo.h"
#include "repositories/AllNotificationProfilesRepo.h"
#include "repositories/AllSoundsRepo.h"
#include "repositories/NotificationProfileSettingsRepo.h"
#include "screens/profiles/NotificationDelayConfigVM.h"
#include "screens/widgets/LoadingAlertDialogVM.h"

#include <QPointer>
#include <algorithm>
#include <utility>

using nlohmann::ordered_json;

namespace {

const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}

// Carries a state over to another data type when there is nothing to show: the error with its
// status code, loading, or the blank state. The error is tested first, so it wins over loading.
// Data in the source state would be dropped, so callers check for its absence beforehand.
template <typename T, typename U>
DataState<T> withoutData(const DataState<U> &state)
{
    if (state.hasError())
        return DataState<T>::withError(state.error(), state.statusCode());
    return state.isLoading() ? DataState<T>::loading() : DataState<T>();
}

// Walks a category node depth first and adds its id and those below it. A node without a string id
// adds nothing itself, but its children are still visited; anything that is not an object ends
// that branch.
void collectIds(const ordered_json &node, QSet<QString> &out)
{
    if (!node.is_object())
        return;
    if (const auto value = node.find("value"); value != node.end() && value->is_object()) {
        if (const auto id = value->find("id"); id != value->end() && id->is_string())
            out.insert(QString::fromStdString(id->get<std::string>()));
    }
    if (const auto children = node.find("children"); children != node.end() && children->is_object()) {
        for (const auto &[key, child] : children->items())
            collectIds(child, out);
    }
}

} // namespace

// The repository is acquired with the member profileId, not the parameter, which has been moved
// from by then. This relies on profileId being declared before _settingsRepo in the class.
NotificationProfileDetailsVM::NotificationProfileDetailsVM(QString profileId_, QObject *parent)
    : QObject(parent), profileId(std::move(profileId_)),
      _settingsRepo(NotificationProfileSettingsRepo::acquire(profileId)),
      _profilesRepo(AllNotificationProfilesRepo::acquire()), _soundsRepo(AllSoundsRepo::acquire()),
      _categoriesRepo(AllNotificationCategoriesRepo::acquire())
{
    headerState.setValue(HeaderState{strings().newProfileName(), false});
    // Registered before the first settings are applied below, so that the first grid reaches the
    // model as well. A loading or failed state has no grid and clears the model.
    gridData.addListener(this, [this] {
        const auto &grid = gridData.value().data();
        _gridModel.setGrid(grid ? *grid : nullptr);
    });
    _categoriesListener = _categoriesRepo->categoriesState.addListener(this, [this] { _onCategoriesUpdate(); });
    // soundName is a plain call without a change signal of its own; the growing revision gives
    // bindings a property to depend on, so they ask for the name again.
    _soundsListener = _soundsRepo->soundList().addListener(this, [this] {
        ++_soundsRevision;
        emit soundsChanged();
    });
    // What the repository holds at this moment is applied by hand; the subscription that follows
    // brings the later changes.
    _onProfileSettings(_settingsRepo->settingsState.value());
    subscriptions.add(_settingsRepo->settingsState.stream().listen(
        this, [this](const DataState<NotificationProfileSettingsDto> &state) { _onProfileSettings(state); }));
}

NotificationProfileDetailsVM::~NotificationProfileDetailsVM()
{
    dispose();
}

// Runs once, whether called by the owner or by the destructor. The flag goes up first, so a
// callback or coroutine that still arrives turns back. Listeners and subscriptions go before the
// repositories are released, because their lambdas capture this object.
void NotificationProfileDetailsVM::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    _categoriesRepo->categoriesState.removeListener(_categoriesListener);
    _soundsRepo->soundList().removeListener(_soundsListener);
    SubscriptionDisposables::dispose();
    _settingsRepo->release();
    _profilesRepo->release();
    _soundsRepo->release();
    _categoriesRepo->release();
    headerState.dispose();
    gridData.dispose();
    isAssigningRole.dispose();
}

// Takes in a settings state: without data the grid shows its loading or error and the header keeps
// its name; with data the header is updated first, then the grid.
void NotificationProfileDetailsVM::_onProfileSettings(const DataState<NotificationProfileSettingsDto> &state)
{
    if (_disposed)
        return;
    if (!state.data()) {
        gridData.setValue(withoutData<Grid>(state));
        return;
    }
    // A rename being typed stays open while the stored name is the one it started from.
    const QString stored = QString::fromStdString(state.data()->name);
    const HeaderState shown = headerState.value();
    headerState.setValue(HeaderState{stored, shown.isEditing && shown.name == stored});
    // Told here, once per count: the grid is computed again on every keystroke.
    const std::int64_t levels = state.data()->numberOfEscalationLevels;
    // The exchange runs only for a count above the cap. With 12 and 13 both above it, 12 is
    // logged, a second 12 is silent and 13 is logged again. A count within the cap leaves the
    // remembered one as it was.
    if (levels > CategoryEscalationMatrixCalculator::maxEscalationLevels && levels != std::exchange(_cappedLevelCount, levels))
        Logger::instance().log(
            QStringLiteral("Profile {profileId} has {levelCount} escalation levels; only the first {shownCount} are shown"),
            {profileId, QString::number(levels), QString::number(CategoryEscalationMatrixCalculator::maxEscalationLevels)},
            AppLogLevel::warning);
    _localUiRefresh(*state.data());
}

// Goes through the settings path rather than straight to the grid, so that missing settings still
// decide what is shown, even when the tree has arrived.
void NotificationProfileDetailsVM::_onCategoriesUpdate()
{
    _onProfileSettings(_settingsRepo->settingsState.value());
}

// Needs both inputs: the caller brings the settings, and a tree without data passes its own
// loading or error state on to the grid. Each run builds a new grid object, so a holder of the
// previous one keeps an unchanged copy.
void NotificationProfileDetailsVM::_localUiRefresh(const NotificationProfileSettingsDto &settings)
{
    const auto &tree = _categoriesRepo->categoriesState.value();
    if (!tree.data()) {
        gridData.setValue(withoutData<Grid>(tree));
        return;
    }
    auto grid = std::make_shared<GridDataModel>(
        _calculator.calculate({settings, *tree.data(), _expandedCategoryIds, _searchText}));
    gridData.setValue(DataState<Grid>::withData(std::move(grid)));
}

// Rebuilds the grid after a local change of search or expansion. Without settings it does nothing,
// which leaves a loading or error state in place; the new search or expansion is picked up when
// settings arrive.
void NotificationProfileDetailsVM::_recompute()
{
    if (_disposed)
        return;
    // By reference: the settings hold every category's entry.
    if (const auto &settings = _settingsRepo->settingsState.value().data())
        _localUiRefresh(*settings);
}

QCoro::Task<void> NotificationProfileDetailsVM::refresh()
{
    gridData.setValue(DataState<Grid>::loading());
    auto settings = _settingsRepo;
    auto categories = _categoriesRepo;
    // Both loads are started before either is awaited, so they overlap. The local pointers keep
    // the repositories alive if this object goes away meanwhile.
    auto settingsLoad = settings->refresh();
    auto treeLoad = categories->refresh();
    co_await settingsLoad;
    co_await treeLoad;
}

void NotificationProfileDetailsVM::setSearchText(const QString &text)
{
    if (text == _searchText)
        return;
    _searchText = text;
    _recompute();
}

// Replaces the expansion set with the root's id and every id found beneath it. Before the tree has
// loaded the set is empty, yet it still has a value, so isExpandedMode becomes true.
void NotificationProfileDetailsVM::expandAll()
{
    QSet<QString> ids;
    if (const auto &tree = _categoriesRepo->categoriesState.value().data()) {
        ids.insert(QString::fromStdString(tree->value.id));
        for (const auto &[key, child] : tree->children.items())
            collectIds(child, ids);
    }
    _expandedCategoryIds = std::move(ids);
    _recompute();
}

void NotificationProfileDetailsVM::collapseAll()
{
    // Reset rather than emptied: no set means that the calculator is given no explicit choice,
    // while an empty set would still count as expanded mode.
    _expandedCategoryIds.reset();
    _recompute();
}

void NotificationProfileDetailsVM::setCategoryToggleState(const QString &categoryId, CategoryHeaderState state)
{
    const auto &grid = gridData.value().data();
    if (!grid || !*grid)
        return;
    // The first toggle without an explicit set has to write down what is open on screen, or the
    // other rows would lose their state. With A and B open and B being closed, the set starts as
    // {A} and stays {A} after the removal. Row 0 is skipped, as it holds no category header.
    if (!_expandedCategoryIds) {
        QSet<QString> open;
        for (std::size_t r = 1; r < (*grid)->rows.size(); ++r) {
            const auto &header = static_cast<const CategoryHeaderItemModel &>(*(*grid)->rows[r][0]);
            // The toggled row already holds its new state; the set decides it below.
            if (header.state == CategoryHeaderState::expanded && header.categoryId != categoryId)
                open.insert(header.categoryId);
        }
        _expandedCategoryIds = std::move(open);
    }
    if (state == CategoryHeaderState::expanded)
        _expandedCategoryIds->insert(categoryId);
    else
        _expandedCategoryIds->remove(categoryId);
    // Must stay last: toggleCategory passes an id that lives inside the published grid, and this
    // call replaces that grid.
    _recompute();
}

QCoro::Task<NetworkResponse<void>> NotificationProfileDetailsVM::resetSettingsToParent(QString categoryId)
{
    // The copy sits in the coroutine's frame, so the repository outlives the request even if this
    // object is destroyed while it runs. The other writes below do the same.
    auto repo = _settingsRepo;
    co_return co_await repo->resetSettingsToParent(std::move(categoryId));
}

QCoro::Task<bool> NotificationProfileDetailsVM::addEscalation(int level)
{
    auto repo = _settingsRepo;
    co_return co_await repo->addEscalation(level);
}

QCoro::Task<bool> NotificationProfileDetailsVM::deleteEscalation(int level)
{
    auto repo = _settingsRepo;
    co_return co_await repo->deleteEscalation(level);
}

// Counts overlapping assignments so the flag falls with the last one: two started give 2, the
// first answer leaves 1 and true, the second leaves 0 and false. After disposal neither the flag
// nor the message is touched.
QCoro::Task<void> NotificationProfileDetailsVM::assignRole(QString categoryId, int level, QString role)
{
    QPointer<NotificationProfileDetailsVM> self(this);
    auto repo = _settingsRepo;
    ++_assigningRoles;
    isAssigningRole.setValue(true);
    const auto response = co_await repo->assignRole(std::move(categoryId), level, std::move(role));
    if (!self || _disposed)
        co_return;
    isAssigningRole.setValue(--_assigningRoles > 0);
    if (!response.success)
        SnackBarMessageHelper::instance().showSnackbarErrorFromResponse(response);
}

QCoro::Task<bool> NotificationProfileDetailsVM::unassignRole(QString categoryId, int level, QString role)
{
    auto repo = _settingsRepo;
    co_return co_await repo->unassignRole(std::move(categoryId), level, std::move(role));
}

void NotificationProfileDetailsVM::editProfileName()
{
    headerState.setValue(HeaderState{headerState.value().name, true});
}

// Ends the edit without a request when the name is blank or unchanged; blank gives invalidName,
// unchanged gives success. The text is compared and sent untrimmed, so "A " counts as a change
// from "A". A failed request leaves the header alone, so the field stays open with the edit under
// way.
QCoro::Task<ProfileNameChangeResult> NotificationProfileDetailsVM::saveProfileName(std::optional<QString> entered)
{
    const QString current = headerState.value().name;
    if (NullableStringExtensions::isNullOrWhitespace(entered)) {
        headerState.setValue(HeaderState{current, false});
        co_return ProfileNameChangeResult::invalidName;
    }
    if (*entered == current) {
        headerState.setValue(HeaderState{current, false});
        co_return ProfileNameChangeResult::success;
    }
    QPointer<NotificationProfileDetailsVM> self(this);
    const QString id = profileId;
    const auto response =
        co_await ApiMgr::instance().notificationServiceApiClient.updateNotificationProfileName(id, *entered);
    if (!response.isSuccessful())
        co_return ProfileNameChangeResult::failed;
    // The rename has succeeded on the server either way, so success is returned even when there is
    // no header left to update.
    if (self && !_disposed)
        headerState.setValue(HeaderState{*entered, false});
    co_return ProfileNameChangeResult::success;
}

QCoro::Task<NetworkResponse<void>> NotificationProfileDetailsVM::deleteProfile()
{
    auto repo = _profilesRepo;
    co_return co_await repo->deleteProfile(profileId);
}

// Returns an invalid QVariant until there is data or an error. After that, a missing or empty list
// gives "?". An id that is not a number is looked up as 1: "7" asks for 7, "abc" for 1.
QVariant NotificationProfileDetailsVM::soundName(const QString &soundId) const
{
    const auto &state = _soundsRepo->soundListState();
    if (!state.hasData() && !state.hasError())
        return {};
    if (!state.data() || state.data()->isEmpty())
        return QStringLiteral("?");
    bool ok = false;
    const int id = soundId.toInt(&ok);
    return RingtoneHelper::getValidatedSound(ok ? id : 1, *state.data()).name;
}

void NotificationProfileDetailsVM::saveProfileNameFromScreen(const QString &name)
{
    QPointer<NotificationProfileDetailsVM> self(this);
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine's frame. Captures would live in the temporary lambda, which is gone once the first
    // suspension returns here.
    [](QPointer<NotificationProfileDetailsVM> vm, QString entered) -> QCoro::Task<void> {
        const ProfileNameChangeResult result = co_await vm->saveProfileName(entered);
        if (!vm)
            co_return;
        if (result == ProfileNameChangeResult::invalidName)
            SnackBarMessageHelper::instance().showSnackbarError(strings().newProfileNameInvalid());
        else if (result == ProfileNameChangeResult::failed)
            SnackBarMessageHelper::instance().showSnackbarError(strings().failedToChangeProfileName());
        // Sent for every outcome as the enum's number: 0 invalidName, 1 success, 2 failed.
        emit vm->profileNameSaved(int(result));
    }(self, name);
}

void NotificationProfileDetailsVM::showDeleteConfirmation()
{
    QPointer<NotificationProfileDetailsVM> self(this);
    LoadingAlertDialogVM::show({
        .title = strings().deleteProfileTitle(),
        .onConfirm = [self]() -> QCoro::Task<NetworkResponse<void>> {
            // The dialog can outlive this object; confirming then yields a failed response instead
            // of a call through a null pointer.
            if (!self)
                co_return NetworkResponse<void>(false, 0, QStringLiteral("Closed"));
            co_return co_await self->deleteProfile();
        },
        .contentText = strings().deleteProfileQuestion(),
        .confirmText = strings().profileDelete(),
        .confirmTextStyle = LoadingAlertDialogVM::ConfirmTextStyle::Error,
        .popPageAfterSuccess = true,
    });
}

// False while there is no data, so loading and errors are not taken for an empty grid. A null grid
// and one without rows both count as empty.
bool NotificationProfileDetailsVM::gridIsEmpty() const
{
    const auto &grid = gridData.value().data();
    return grid && (!*grid || (*grid)->rows.empty());
}

void NotificationProfileDetailsVM::toggleCategory(int row)
{
    const auto &grid = gridData.value().data();
    // Row 0 is refused because its first cell is not a category header, which the cast below
    // depends on.
    if (!grid || !*grid || row < 1 || row >= (*grid)->rowCount())
        return;
    const auto &header = static_cast<const CategoryHeaderItemModel &>(*(*grid)->rows[std::size_t(row)][0]);
    if (header.state == CategoryHeaderState::noChildren)
        return;
    // Toggled on a copy: the published grid is what the table's model compares
    // the next grid with, so changing it in place would hide the change.
    CategoryHeaderItemModel toggled = header;
    setCategoryToggleState(header.categoryId, toggled.getToggledState());
}

// Takes the key as a lock. While "add:2" is listed, a second insertLevel(2) is refused, but
// insertLevel(3) goes ahead under "add:3". Each successful start needs one _endAction with the
// same key, or that action stays refused.
bool NotificationProfileDetailsVM::_startAction(const QString &key)
{
    if (_disposed || _busyActions.contains(key))
        return false;
    _busyActions.append(key);
    emit busyActionsChanged();
    return true;
}

void NotificationProfileDetailsVM::_endAction(const QString &key)
{
    if (_busyActions.removeOne(key))
        emit busyActionsChanged();
}

// The key is taken before the request and given back after the answer, on success and failure
// alike. Only when this object is gone or disposed is it left, since nobody can start an action
// then. insertLevel and removeLevel follow the same steps.
void NotificationProfileDetailsVM::resetCategory(const QString &categoryId)
{
    const QString key = QStringLiteral("reset:") + categoryId;
    if (!_startAction(key))
        return;
    QPointer<NotificationProfileDetailsVM> self(this);
    [](QPointer<NotificationProfileDetailsVM> vm, QString id, QString key) -> QCoro::Task<void> {
        const auto response = co_await vm->resetSettingsToParent(id);
        if (!vm || vm->_disposed)
            co_return;
        if (!response.success)
            SnackBarMessageHelper::instance().showSnackbarErrorFromResponse(response, strings().unableToModifyProfile());
        vm->_endAction(key);
    }(self, categoryId, key);
}

void NotificationProfileDetailsVM::insertLevel(int level)
{
    const QString key = QStringLiteral("add:") + QString::number(level);
    if (!_startAction(key))
        return;
    QPointer<NotificationProfileDetailsVM> self(this);
    [](QPointer<NotificationProfileDetailsVM> vm, int k, QString key) -> QCoro::Task<void> {
        const bool ok = co_await vm->addEscalation(k);
        if (!vm || vm->_disposed)
            co_return;
        if (!ok)
            SnackBarMessageHelper::instance().showSnackbarError(strings().unableToAddEscalationLevel());
        vm->_endAction(key);
    }(self, level, key);
}

void NotificationProfileDetailsVM::removeLevel(int level)
{
    const QString key = QStringLiteral("remove:") + QString::number(level);
    if (!_startAction(key))
        return;
    QPointer<NotificationProfileDetailsVM> self(this);
    [](QPointer<NotificationProfileDetailsVM> vm, int k, QString key) -> QCoro::Task<void> {
        const bool ok = co_await vm->deleteEscalation(k);
        if (!vm || vm->_disposed)
            co_return;
        if (!ok)
            SnackBarMessageHelper::instance().showSnackbarError(strings().unableToDeleteEscalationLevel());
        vm->_endAction(key);
    }(self, level, key);
}

void NotificationProfileDetailsVM::dropRole(const QString &categoryId, int level, const QString &role)
{
    const auto &grid = gridData.value().data();
    if (grid && *grid) {
        for (std::size_t r = 1; r < (*grid)->rows.size(); ++r) {
            const auto &row = (*grid)->rows[r];
            // Finds the role cell of a level: level 1 is in column 5, level 2 in column 7. The
            // size and type tests come before the cast, so a shorter row or another kind of cell
            // is passed over.
            const std::size_t column = std::size_t(2 * level + 3);
            if (column >= row.size() || row[column]->type != CategoryEscalationGridItemType::assignedRoles)
                continue;
            const auto &cell = static_cast<const AssignedRolesItemModel &>(*row[column]);
            // A role already assigned there asks nothing of the server.
            if (cell.categoryId == categoryId && cell.roles.contains(role))
                return;
        }
    }
    // Also reached without a grid, as there is then nothing to compare with. The task is not
    // awaited; assignRole shows its own failure.
    assignRole(categoryId, level, role);
}

void NotificationProfileDetailsVM::removeRoleFromCell(const QString &categoryId, int level, const QString &role)
{
    unassignRole(categoryId, level, role);
}

void NotificationProfileDetailsVM::openDelay(const QString &categoryId, int level, int delayInSeconds)
{
    NotificationDelayConfigDialog::show({profileId, categoryId, level, delayInSeconds});
}

QStringList NotificationProfileDetailsVM::profileRoles() const
{
    QStringList out;
    if (_disposed)
        return out;
    if (const auto &settings = _settingsRepo->settingsState.value().data())
        for (const std::string &role : settings->abstractRoles)
            out.append(QString::fromStdString(role));
    // Sorted first, then stripped of repeats: b, a, b becomes a, b. Empty after disposal or while
    // there are no settings.
    std::sort(out.begin(), out.end());
    out.removeDuplicates();
    return out;
}

void NotificationProfileDetailsVM::openCategorySettings(qreal windowWidth, const QString &categoryId)
{
    NavigationMgr::instance().goToNotificationProfileCategorySettings(windowWidth, profileId, categoryId);
}
