/*
 * Keeps a sorted list of custom categories in step with the repository, along with the selection
 * and the settings form built for it. Repository changes run _loadCategories, which refills the
 * model and drops a selection whose record has gone. Selection changes run _rebuildPane, which
 * replaces the form unless it already stands for the selected id. The form's signals change the
 * selection in turn, through queued calls.
 */
#include "screens/customcategories/AllCustomCategoriesVM.h"

#include "app/routing/NavigationMgr.h"

#include <QPointer>
#include <algorithm>

QHash<int, QByteArray> CustomCategoryListModel::roleNames() const
{
    return {{categoryIdRole, "categoryId"}, {nameRole, "name"}};
}

QVariant CustomCategoryListModel::itemData(const CustomNotificationCategoryDto &c, int role) const
{
    switch (role) {
    case categoryIdRole:
        return QString::fromStdString(c.id);
    case nameRole:
        return QString::fromStdString(c.name);
    default:
        return {};
    }
}

AllCustomCategoriesVM::AllCustomCategoriesVM(QObject *parent) : QObject(parent), _repo(AllCustomCategoriesRepo::acquire())
{
    _listener = _repo->customCategoriesState.addListener(this, [this] { _loadCategories(); });
    // Takes what the repository already holds, without waiting for its next change.
    _loadCategories();
    selectedCategoryId.addListener(this, [this] { _rebuildPane(); });
}

void AllCustomCategoriesVM::setPaneShown(bool shown)
{
    if (_paneShown == shown)
        return;
    _paneShown = shown;
    // Hidden by a narrowing window and shown again, the pane keeps what was
    // typed in it while the selection stays.
    if (!shown || (_pane && _paneCategory == selectedCategoryId.value())) {
        emit paneVMChanged();
        return;
    }
    _rebuildPane();
}

void AllCustomCategoriesVM::_rebuildPane()
{
    if (_disposed)
        return;
    const auto selected = selectedCategoryId.value();
    // A new category's form that was saved goes on under its new id, with
    // whatever was typed in it since.
    if (_paneShown && _pane && selected && !selected->isEmpty() && _pane->categoryId() == *selected) {
        _paneCategory = selected;
        return;
    }
    std::unique_ptr<CustomCategorySettingsVM> old = std::move(_pane);
    _paneCategory = selected;
    // While the pane is hidden, a new selection drops the old form but builds none;
    // setPaneShown(true) then finds no form and comes back here.
    if (_paneShown && selected) {
        _pane = std::make_unique<CustomCategorySettingsVM>(*selected);
        // A create or update in the pane selects what was saved; a delete clears it.
        const auto select = [this](const QString &id) {
            // Queued, since a new selection may replace the form that is still emitting. After a
            // create the selection goes from the empty text to, say, "c7", and the form stays, as
            // its categoryId() is "c7" by then.
            if (selectedCategoryId.value() != id)
                QMetaObject::invokeMethod(this, [this, id] { setSelectedCategory(id); }, Qt::QueuedConnection);
        };
        connect(_pane.get(), &CustomCategorySettingsVM::saved, this, select);
        connect(_pane.get(), &CustomCategorySettingsVM::confirmedLate, this, select);
        connect(_pane.get(), &CustomCategorySettingsVM::deleted, this,
                [this] { QMetaObject::invokeMethod(this, [this] { clearSelection(); }, Qt::QueuedConnection); });
    }
    emit paneVMChanged();
    // Disposed only after paneVMChanged, when bindings have already moved off the old form.
    if (old) {
        old->dispose();
        old.release()->deleteLater();
    }
}

void AllCustomCategoriesVM::openSelectionAsScreen()
{
    if (const auto selected = selectedCategoryId.value())
        _openAsScreen(*selected);
}

QCoro::Task<void> AllCustomCategoriesVM::_openAsScreen(QString id)
{
    QPointer<AllCustomCategoriesVM> self(this);
    co_await NavigationMgr::instance().goToCustomCategorySettings(id);
    // The view model may have been disposed or destroyed while the other screen was open.
    if (self && !_disposed)
        clearSelection();
}

void AllCustomCategoriesVM::_loadCategories()
{
    const auto &state = _repo->customCategoriesState.value();
    if (!state.hasData()) {
        categories.setValue(DataState<Records>(
            {.isLoading = state.isLoading(), .error = state.error(), .statusCode = state.statusCode()}));
        // The rows go but the selection stays, so a spell without data does not close the form.
        _model.setItems({});
        return;
    }
    Records records = state.data()->values();
    std::stable_sort(records.begin(), records.end(),
                     [](const auto &a, const auto &b) { return a.name < b.name; });
    _model.setItems(records);
    const auto selected = selectedCategoryId.value();
    // The empty text is a new category, which has no record to be missing.
    if (selected && !selected->isEmpty()
        && std::none_of(records.begin(), records.end(),
                        [&](const auto &r) { return QString::fromStdString(r.id) == *selected; }))
        selectedCategoryId.setValue(std::nullopt);
    // Comes last because it moves the records away, which the model and the selection check still
    // need.
    categories.setValue(DataState<Records>::withData(std::move(records)));
}

void AllCustomCategoriesVM::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    if (_pane) {
        _pane->dispose();
        _pane.release()->deleteLater();
    }
    _repo->customCategoriesState.removeListener(_listener);
    std::exchange(_repo, nullptr)->release();
    categories.dispose();
    selectedCategoryId.dispose();
}
