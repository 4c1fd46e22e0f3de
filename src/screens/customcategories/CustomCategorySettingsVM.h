#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/NetworkResponse.h"
#include "core/PropertyNotifier.h"
#include "core/SaveButtonState.h"
#include "repositories/AllCustomCategoriesRepo.h"
#include "repositories/AllNotificationCategoriesRepo.h"
#include "screens/customcategories/CustomCategorySettingsDataModel.h"
#include "screens/widgets/QmlDataState.h"

#include <QColor>
#include <QCoroTask>
#include <QVariantList>
#include <memory>
#include <optional>

// A category the parent drop-down offers: its id and display name.
struct NotificationCategoryItemModel
{
    QString id;
    QString name;
    static NotificationCategoryItemModel fromCategoryStruct(const CategoryStruct &category);
    bool operator==(const NotificationCategoryItemModel &) const = default;
};

// One custom category's form: a local copy edited against the server's
// (none for a new category), created, applied or deleted through the
// repository, which answers once the refresh confirming the write came.
class CustomCategorySettingsVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the custom category screen's route")
    Q_PROPERTY(QmlDataState dataState READ dataState NOTIFY localChanged)
    Q_PROPERTY(QString categoryIdField READ idText NOTIFY localChanged)
    Q_PROPERTY(QString name READ nameText NOTIFY localChanged)
    Q_PROPERTY(bool idIsDotSegment READ idIsDotSegment NOTIFY localChanged)
    Q_PROPERTY(QString parentCategoryId READ parentId NOTIFY localChanged)
    Q_PROPERTY(int iconId READ iconIdValue NOTIFY localChanged)
    Q_PROPERTY(QColor iconColor READ iconColorValue NOTIFY localChanged)
    Q_PROPERTY(int animationType READ animationTypeValue NOTIFY localChanged)
    Q_PROPERTY(QmlDataState parentChoicesState READ parentChoicesState NOTIFY parentChoicesChanged)
    Q_PROPERTY(QVariantList parentChoiceList READ parentChoiceList NOTIFY parentChoicesChanged)
    Q_PROPERTY(int parentIndex READ parentIndex NOTIFY parentIndexChanged)
    Q_PROPERTY(bool canApply READ canApply NOTIFY saveStateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY saveStateChanged)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY deleteStateChanged)
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY deleteStateChanged)
    Q_PROPERTY(bool isNew READ isNewValue NOTIFY isNewChanged)
    Q_PROPERTY(QString categoryId READ categoryId NOTIFY isNewChanged)
public:
    using Model = CustomCategorySettingsDataModel;
    using Choices = QList<NotificationCategoryItemModel>;

    explicit CustomCategorySettingsVM(QString categoryId, QObject *parent = nullptr);

    PropertyNotifier<DataState<Model>> local{this, &CustomCategorySettingsVM::localChanged, DataState<Model>::loading(), true};
    std::optional<Model> server;
    PropertyNotifier<SaveButtonState> saveState{this, &CustomCategorySettingsVM::saveStateChanged, SaveButtonState::disabled};
    PropertyNotifier<SaveButtonState> deleteState{this, &CustomCategorySettingsVM::deleteStateChanged, SaveButtonState::enabled};
    PropertyNotifier<DataState<Choices>> parentChoices{this, &CustomCategorySettingsVM::parentChoicesChanged,
                                                       DataState<Choices>::loading(), true};
    PropertyNotifier<bool> isNew{this, &CustomCategorySettingsVM::isNewChanged, true};

    QString categoryId() const { return _categoryId; }
    QmlDataState dataState() const { return QmlDataState::from(local.value()); }
    QString idText() const { return current().id; }
    QString nameText() const { return current().name; }
    // "." and "..": an address naming the category would name another
    // resource, so such a category could never be changed or deleted.
    bool idIsDotSegment() const { return idText() == QLatin1String(".") || idText() == QLatin1String(".."); }
    QString parentId() const { return current().parentCategoryId; }
    int iconIdValue() const { return int(current().iconId); }
    QColor iconColorValue() const { return current().iconColor; }
    int animationTypeValue() const { return int(current().iconAnimationType); }
    QmlDataState parentChoicesState() const { return QmlDataState::from(parentChoices.value()); }
    QVariantList parentChoiceList() const;
    // The entry of the parent id, or the first when none has it.
    int parentIndex() const;
    bool canApply() const { return saveState.value() == SaveButtonState::enabled; }
    bool isSaving() const { return saveState.value() == SaveButtonState::loading; }
    bool canDelete() const { return deleteState.value() == SaveButtonState::enabled; }
    bool isDeleting() const { return deleteState.value() == SaveButtonState::loading; }
    bool isNewValue() const { return isNew.value(); }

    Q_INVOKABLE void updateId(const QString &id) { _edit({.id = id}); }
    Q_INVOKABLE void updateName(const QString &name) { _edit({.name = name}); }
    Q_INVOKABLE void updateParentId(const QString &id) { _edit({.parentCategoryId = id}); }
    Q_INVOKABLE void updateIconId(int iconId) { _edit({.iconId = iconId}); }
    Q_INVOKABLE void updateIconColor(const QColor &color) { _edit({.iconColor = color}); }
    Q_INVOKABLE void updateIconAnimationType(int type) { _edit({.iconAnimationType = CategoryIconAnimationType(type)}); }
    Q_INVOKABLE void refresh();

    QCoro::Task<NetworkResponse<void>> applyChanges();
    QCoro::Task<NetworkResponse<void>> deleteCustomCategory();

    // The screen's apply: a failure is told; true on success.
    QCoro::Task<bool> applyAndTell();
    Q_INVOKABLE void onApplyClicked();
    Q_INVOKABLE void onDeleteClicked();

    void dispose();

signals:
    void localChanged();
    void saveStateChanged();
    void deleteStateChanged();
    void parentChoicesChanged();
    void parentIndexChanged();
    void isNewChanged();
    // A create or update succeeded (with the saved id), or a delete did (empty id).
    void saved(const QString &categoryId);
    void deleted();
    // A create the server took but confirmed too late: the form now holds
    // the category under its id.
    void confirmedLate(const QString &categoryId);

private:
    Model current() const { return local.value().data().value_or(Model{}); }
    void _edit(const Model::Changes &changes);
    void _loadData(bool fresh);
    void _onCategoriesUpdated();
    void _calculateSaveState();
    void _takeSaved(const Model &sent, const Model &saved);
    bool _takeLateConfirmation(const AllCustomCategoriesRepo::CategoryMap &records);

    QString _categoryId;
    // The last write answered with a failure: the server may still have
    // taken it (a confirmation later than the wait), which the next data tells.
    std::optional<Model> _unconfirmed;
    std::shared_ptr<AllCustomCategoriesRepo> _customRepo;
    std::shared_ptr<AllNotificationCategoriesRepo> _treeRepo;
    MyValueNotifier<DataState<AllCustomCategoriesRepo::CategoryMap>>::ListenerId _customListener = 0;
    MyValueNotifier<DataState<CategoryStructImmutableTreeNode>>::ListenerId _treeListener = 0;
    bool _disposed = false;
};
