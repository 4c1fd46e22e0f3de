/*
 * Runs the form for one custom category, holding the edited copy (local) apart from the last copy
 * known from the server (server); the difference between them decides whether saving is enabled.
 * Repository changes come in through _loadData, which leaves edits alone. applyChanges writes the
 * form and merges the result through _takeSaved. A write that fails is kept in _unconfirmed, so
 * that later data can still show that the server took it. Coroutines check after a wait that the
 * form still exists before they touch it.
 */
#include "screens/customcategories/CustomCategorySettingsVM.h"

#include "app/messages/SnackBarMessageHelper.h"
#include "core/CategoryHelper.h"
#include "core/LocalizationInitializer.h"
#include "screens/widgets/LoadingAlertDialogVM.h"

#include <QPointer>
#include <QVariantMap>
#include <algorithm>
#include <functional>

namespace {

const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}

// Every node, depth first, a node before its children.
void collect(const CategoryStructImmutableTreeNode &node, QList<NotificationCategoryItemModel> &into)
{
    into.append(NotificationCategoryItemModel::fromCategoryStruct(node.value));
    // A child that does not parse is left out with everything below it; its siblings are still
    // taken.
    for (const auto &[key, child] : node.children.items()) {
        auto parsed = CategoryStructImmutableTreeNode::fromJson(child);
        if (parsed)
            collect(parsed.value(), into);
    }
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Equal but for the version, which the server moves on at each write.
bool sameContent(CustomCategorySettingsDataModel a, const CustomCategorySettingsDataModel &b)
{
    // a is a copy, so its version can be overwritten for the comparison.
    a.version = b.version;
    return a == b;
}

} // namespace

NotificationCategoryItemModel NotificationCategoryItemModel::fromCategoryStruct(const CategoryStruct &category)
{
    const QString id = QString::fromStdString(category.id);
    const std::optional<QString> name =
        category.name ? std::optional<QString>(QString::fromStdString(*category.name)) : std::nullopt;
    return {.id = id, .name = CategoryHelper::getCategoryName(id, name)};
}

CustomCategorySettingsVM::CustomCategorySettingsVM(QString categoryId, QObject *parent)
    : QObject(parent), _categoryId(std::move(categoryId)), _customRepo(AllCustomCategoriesRepo::acquire()),
      _treeRepo(AllNotificationCategoriesRepo::acquire())
{
    isNew.setValue(_categoryId.isEmpty());
    _customListener = _customRepo->customCategoriesState.addListener(this, [this] { _loadData(false); });
    _treeListener = _treeRepo->categoriesState.addListener(this, [this] { _onCategoriesUpdated(); });
    // The index depends on both the form's parent id and the list of choices, so a change of
    // either has to announce it.
    connect(this, &CustomCategorySettingsVM::localChanged, this, &CustomCategorySettingsVM::parentIndexChanged);
    connect(this, &CustomCategorySettingsVM::parentChoicesChanged, this, &CustomCategorySettingsVM::parentIndexChanged);
    _loadData(true);
    _onCategoriesUpdated();
}

// fresh is true for the first load and for refresh(), which start the form over. It is false for a
// repository change, which must not cost the user what was typed.
void CustomCategorySettingsVM::_loadData(bool fresh)
{
    if (!_customRepo)
        return;
    const auto &state = _customRepo->customCategoriesState.value();
    // The change may be the late proof of a write that seemed to fail; the form is then already up
    // to date.
    if (!fresh && state.hasData() && _takeLateConfirmation(*state.data()))
        return;
    if (_categoryId.isEmpty()) {
        // A form being filled in keeps what was typed across data changes.
        if (fresh) {
            server.reset();
            local.setValue(DataState<Model>::withData(Model::newCategory()));
        }
        _calculateSaveState();
        return;
    }
    if (!state.hasData()) {
        // A form that has content keeps it while the repository has no data; only an empty one
        // shows the loading or error state.
        if (!local.value().hasData() || fresh)
            local.setValue(DataState<Model>({.isLoading = state.isLoading(), .error = state.error(),
                                             .statusCode = state.statusCode()}));
        _calculateSaveState();
        return;
    }
    const auto *record = state.data()->find(_categoryId);
    if (!record) {
        // The record no longer exists, so edits to it are dropped as well and the error takes the
        // form's place.
        local.setValue(DataState<Model>::withError(strings().customCategoryNotFound(), 0));
        server.reset();
        _calculateSaveState();
        return;
    }
    const Model fromServer = Model::fromDto(*record);
    // Compares with the old server copy, so server may be replaced only afterwards. If a form read
    // at version 3 was renamed and version 4 arrives, local keeps the new name and version 3 while
    // server becomes version 4.
    if (!local.value().hasData() || local.value().data() == server)
        local.setValue(DataState<Model>::withData(fromServer));
    server = fromServer;
    _calculateSaveState();
}

// Looks for the write held in _unconfirmed among the records. Returns true once the form has taken
// it over, false if nothing was changed.
bool CustomCategorySettingsVM::_takeLateConfirmation(const AllCustomCategoriesRepo::CategoryMap &records)
{
    if (!_unconfirmed)
        return false;
    // A new category has no _categoryId until its create is confirmed, so the id that was sent is
    // looked up.
    const QString id = _categoryId.isEmpty() ? _unconfirmed->id : _categoryId;
    const auto *record = records.find(id);
    if (!record)
        return false;
    const Model fromServer = Model::fromDto(*record);
    // A record with other content does not prove the write, which stays unconfirmed for the next
    // change. Sent as "Door" at version 3 and found as "Door" at version 4, it matches.
    if (!sameContent(fromServer, *_unconfirmed))
        return false;
    const Model sent = *std::exchange(_unconfirmed, std::nullopt);
    const bool created = _categoryId.isEmpty();
    // The id is set before local changes and before the signal, so whoever reacts to either
    // already sees it.
    if (created) {
        _categoryId = id;
        isNew.setValue(false);
    }
    _takeSaved(sent, fromServer);
    _calculateSaveState();
    if (created)
        emit confirmedLate(_categoryId);
    return true;
}

void CustomCategorySettingsVM::_takeSaved(const Model &sent, const Model &saved)
{
    // Say "Door" was sent at version 3 and saved as version 4. An untouched form becomes the saved
    // copy. One renamed "Gate" meanwhile keeps "Gate", now at version 4, and still differs from
    // server, so it can be saved again. A form without data stays as it is.
    const std::optional<Model> shown = local.value().data();
    if (shown == sent) {
        local.setValue(DataState<Model>::withData(saved));
    } else if (shown) {
        // Edited while the write ran: the edits stay, on the version read.
        Model edited = *shown;
        edited.version = saved.version;
        local.setValue(DataState<Model>::withData(edited));
    }
    server = saved;
}

void CustomCategorySettingsVM::_onCategoriesUpdated()
{
    if (!_treeRepo)
        return;
    const auto &state = _treeRepo->categoriesState.value();
    if (!state.hasData()) {
        parentChoices.setValue(DataState<Choices>({.isLoading = state.isLoading(), .error = state.error(),
                                                   .statusCode = state.statusCode()}));
        return;
    }
    Choices choices;
    collect(*state.data(), choices);
    // parentChoiceList() and parentIndex() both read this sorted list, so the index fits the rows.
    std::sort(choices.begin(), choices.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    parentChoices.setValue(DataState<Choices>::withData(std::move(choices)));
}

QVariantList CustomCategorySettingsVM::parentChoiceList() const
{
    QVariantList out;
    for (const auto &c : parentChoices.value().data().value_or(Choices{}))
        out.append(QVariantMap{{QStringLiteral("id"), c.id}, {QStringLiteral("name"), c.name}});
    return out;
}

int CustomCategorySettingsVM::parentIndex() const
{
    const Choices choices = parentChoices.value().data().value_or(Choices{});
    const QString parent = current().parentCategoryId;
    const auto it = std::find_if(choices.begin(), choices.end(), [&](const auto &c) { return c.id == parent; });
    // A parent that is not listed, as while the tree is loading, gives row 0; the form's
    // parentCategoryId does not change by that.
    return it == choices.end() ? 0 : int(it - choices.begin());
}

void CustomCategorySettingsVM::_edit(const Model::Changes &changes)
{
    const auto &data = local.value().data();
    if (!data)
        return;
    local.setValue(DataState<Model>::withData(data->copyWith(changes)));
    _calculateSaveState();
}

void CustomCategorySettingsVM::_calculateSaveState()
{
    // A running write keeps the button at loading whatever is edited meanwhile. To leave that
    // state, applyChanges has to set disabled first and then call this.
    if (saveState.value() == SaveButtonState::loading)
        return;
    const auto &data = local.value().data();
    // A new form has no server copy to equal, so it can be saved from the start; applyAndTell
    // checks the required fields.
    saveState.setValue(data && data != server ? SaveButtonState::enabled : SaveButtonState::disabled);
}

void CustomCategorySettingsVM::refresh()
{
    if (!_customRepo)
        return;
    // Drops the edits; without this, _loadData would keep an edited form. The repository's refresh
    // is not awaited, and what it brings comes in through the listener.
    local.setValue(DataState<Model>::loading());
    _customRepo->refresh();
    _loadData(true);
}

QCoro::Task<NetworkResponse<void>> CustomCategorySettingsVM::applyChanges()
{
    if (!local.value().data() || !_customRepo)
        co_return NetworkResponse<void>(false, 0, QStringLiteral("No settings to apply"));
    if (idIsDotSegment())
        co_return NetworkResponse<void>(false, 0, strings().categoryIdDotSegment());
    QPointer<CustomCategorySettingsVM> self(this);
    saveState.setValue(SaveButtonState::loading);
    // dispose() clears _customRepo, so the coroutine holds the repository itself across its waits.
    const std::shared_ptr<AllCustomCategoriesRepo> repo = _customRepo;
    if (_unconfirmed) {
        // The last write may have been taken after all: look before sending
        // it again, or a create would be made twice.
        auto looking = repo->refresh();
        const NetworkResponse<void> looked = co_await looking;
        if (!self || _disposed)
            co_return looked;
        const auto &state = repo->customCategoriesState.value();
        // The listener may have matched the write during the refresh already, and this call then
        // returns false. The test below therefore reads _unconfirmed and not the result.
        if (looked.success && state.hasData())
            _takeLateConfirmation(*state.data());
        // Ends here if the look failed, as the fate of the last write is still unknown, or if that
        // write was taken and nothing was edited since, which counts as success. Otherwise the
        // form's present content is sent.
        if (!looked.success || (!_unconfirmed && local.value().data() == server)) {
            saveState.setValue(SaveButtonState::disabled);
            _calculateSaveState();
            co_return looked.success ? NetworkResponse<void>(true, 200) : looked;
        }
    }
    // Read only now, as the form may have changed or lost its data during the wait. This copy is
    // what counts as sent, whatever is typed while the write runs.
    const auto data = local.value().data();
    if (!data) {
        saveState.setValue(SaveButtonState::disabled);
        _calculateSaveState();
        co_return NetworkResponse<void>(false, 0, QStringLiteral("No settings to apply"));
    }
    const CustomNotificationCategoryDto record = data->toDto();
    // A late confirmation above may have given the form its id, which makes this an update and not
    // a second create.
    const bool creating = _categoryId.isEmpty();
    NetworkResponse<void> answer(false);
    if (creating)
        answer = co_await repo->createNewCategory(record);
    else
        answer = co_await repo->updateCategory(_categoryId, record);
    if (!self || _disposed)
        co_return answer;
    _unconfirmed.reset();
    if (answer.success) {
        if (creating) {
            // Taken from what was sent, not from local, whose id may have been edited since.
            _categoryId = data->id;
            isNew.setValue(false);
        }
        // The refresh that confirmed the write holds the record as the server
        // now has it, with its new version: the next apply sends that one.
        const std::optional<CustomNotificationCategoryDto> confirmed = repo->getCustomCategory(_categoryId);
        // Without a record in the repository, what was sent counts as saved, at its old version.
        _takeSaved(*data, confirmed ? Model::fromDto(*confirmed) : *data);
    } else {
        // A failed answer does not prove that the server refused the write, so it is kept for a
        // later match.
        _unconfirmed = *data;
        // The data may already hold it, brought by a refresh just past the wait.
        const auto &state = repo->customCategoriesState.value();
        if (state.hasData() && _takeLateConfirmation(*state.data()))
            answer = NetworkResponse<void>(true, 200);
    }
    saveState.setValue(SaveButtonState::disabled);
    _calculateSaveState();
    co_return answer;
}

QCoro::Task<NetworkResponse<void>> CustomCategorySettingsVM::deleteCustomCategory()
{
    if (!_customRepo)
        co_return NetworkResponse<void>(false, 0, QStringLiteral("The screen has gone"));
    QPointer<CustomCategorySettingsVM> self(this);
    deleteState.setValue(SaveButtonState::loading);
    const std::shared_ptr<AllCustomCategoriesRepo> repo = _customRepo;
    NetworkResponse<void> answer = co_await repo->deleteCategory(_categoryId);
    if (self && !_disposed) {
        // The button is freed whatever the answer, but deleted is emitted only on success.
        deleteState.setValue(SaveButtonState::enabled);
        if (answer.success)
            emit deleted();
    }
    co_return answer;
}

QCoro::Task<bool> CustomCategorySettingsVM::applyAndTell()
{
    const Model shown = current();
    // An id or name made only of spaces counts as missing.
    if (!local.value().hasData() || isBlank(shown.id) || isBlank(shown.name)) {
        SnackBarMessageHelper::instance().showSnackbarError(strings().fillOutRequiredFields());
        co_return false;
    }
    QPointer<CustomCategorySettingsVM> self(this);
    const NetworkResponse<void> answer = co_await applyChanges();
    // Neither message nor signal once the form has gone, even if the write succeeded.
    if (!self || _disposed)
        co_return false;
    SnackBarMessageHelper::instance().handleNetworkResponse(answer);
    // After a create, _categoryId is the new id by now.
    if (answer.success)
        emit saved(_categoryId);
    co_return answer.success;
}

void CustomCategorySettingsVM::onApplyClicked()
{
    // Not awaited: the coroutine runs up to its first wait here and goes on from the event loop.
    if (canApply())
        applyAndTell();
}

void CustomCategorySettingsVM::onDeleteClicked()
{
    // A new category has no record to delete yet.
    if (!canDelete() || isNew.value())
        return;
    // The dialog may outlive the form, so its action holds only a guarded pointer and checks it
    // when confirmed.
    QPointer<CustomCategorySettingsVM> self(this);
    LoadingAlertDialogVM::show({.title = strings().deleteCategory(),
                                .onConfirm = LoadingAlertDialogVM::networkAction([self]() -> QCoro::Task<NetworkResponse<void>> {
                                    if (!self)
                                        co_return NetworkResponse<void>(false, 0, QStringLiteral("The screen has gone"));
                                    NetworkResponse<void> answer = co_await self->deleteCustomCategory();
                                    co_return answer;
                                }),
                                .contentText = strings().deleteCategoryQuestion(),
                                .confirmText = strings().deleteSoundConfirm(),
                                .confirmTextStyle = LoadingAlertDialogVM::ConfirmTextStyle::Error,
                                .popPageAfterSuccess = true});
}

void CustomCategorySettingsVM::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    // Each listener is removed while its repository is still held. The null left behind makes
    // later calls such as refresh() and _loadData return at once.
    if (_customRepo) {
        _customRepo->customCategoriesState.removeListener(_customListener);
        std::exchange(_customRepo, nullptr)->release();
    }
    if (_treeRepo) {
        _treeRepo->categoriesState.removeListener(_treeListener);
        std::exchange(_treeRepo, nullptr)->release();
    }
    // The notifiers go last, when no repository change can reach them any more.
    local.dispose();
    saveState.dispose();
    deleteState.dispose();
    parentChoices.dispose();
    isNew.dispose();
}
