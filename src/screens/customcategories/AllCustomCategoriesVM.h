#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/PropertyNotifier.h"
#include "repositories/AllCustomCategoriesRepo.h"
#include "screens/common/KeyedListModel.h"
#include "screens/customcategories/CustomCategorySettingsVM.h"
#include "screens/widgets/QmlDataState.h"

#include <memory>
#include <optional>

// The custom categories of the list, by id.
class CustomCategoryListModel : public KeyedListModel<CustomNotificationCategoryDto>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by the custom category list's view model")
public:
    enum Role { categoryIdRole = Qt::UserRole + 1, nameRole };
    using KeyedListModel::KeyedListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString itemKey(const CustomNotificationCategoryDto &c) const override { return QString::fromStdString(c.id); }
    QVariant itemData(const CustomNotificationCategoryDto &c, int role) const override;
};

// The custom category list: the categories by name and the one selected
// (none; an id; the empty text for a new category).
class AllCustomCategoriesVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the custom category list's route")
    Q_PROPERTY(QmlDataState dataState READ dataState NOTIFY categoriesChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY categoriesChanged)
    Q_PROPERTY(CustomCategoryListModel *categories READ categoryModel CONSTANT)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedCategoryId READ selectedId NOTIFY selectionChanged)
    Q_PROPERTY(CustomCategorySettingsVM *paneVM READ paneVM NOTIFY paneVMChanged)
public:
    using Records = QList<CustomNotificationCategoryDto>;

    explicit AllCustomCategoriesVM(QObject *parent = nullptr);

    PropertyNotifier<DataState<Records>> categories{this, &AllCustomCategoriesVM::categoriesChanged,
                                                    DataState<Records>::loading(), true};
    PropertyNotifier<std::optional<QString>> selectedCategoryId{this, &AllCustomCategoriesVM::selectionChanged,
                                                                std::nullopt};

    QmlDataState dataState() const { return QmlDataState::from(categories.value()); }
    bool isEmpty() const { return categories.value().hasData() && categories.value().data()->isEmpty(); }
    CustomCategoryListModel *categoryModel() { return &_model; }
    bool hasSelection() const { return selectedCategoryId.value().has_value(); }
    QString selectedId() const { return selectedCategoryId.value().value_or(QString()); }

    Q_INVOKABLE void setSelectedCategory(const QString &id) { selectedCategoryId.setValue(id); }
    Q_INVOKABLE void clearSelection() { selectedCategoryId.setValue(std::nullopt); }
    Q_INVOKABLE void createNewCategory() { selectedCategoryId.setValue(QString()); }
    // The narrow layout: the selection opens in a screen of its own and is
    // cleared when that screen closes.
    Q_INVOKABLE void openSelectionAsScreen();

    // The form of the selection in the wide layout's pane; a new one for
    // every selection, none without.
    // None while the pane is hidden (a narrow window); it keeps its form.
    CustomCategorySettingsVM *paneVM() const { return _paneShown ? _pane.get() : nullptr; }
    // The pane stands for the selection: on while the wide layout shows.
    Q_INVOKABLE void setPaneShown(bool shown);

    void dispose();

signals:
    void categoriesChanged();
    void selectionChanged();
    void paneVMChanged();

private:
    void _loadCategories();

    void _rebuildPane();
    QCoro::Task<void> _openAsScreen(QString id);

    std::shared_ptr<AllCustomCategoriesRepo> _repo;
    std::unique_ptr<CustomCategorySettingsVM> _pane;
    // The selection the pane was built for.
    std::optional<QString> _paneCategory;
    bool _paneShown = false;
    bool _disposed = false;
    CustomCategoryListModel _model;
    MyValueNotifier<DataState<AllCustomCategoriesRepo::CategoryMap>>::ListenerId _listener = 0;
};
