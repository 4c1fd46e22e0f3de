#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "api/wire/ProfileRecords.h"
#include "core/DataState.h"
#include "core/NetworkResponse.h"
#include "core/PropertyNotifier.h"
#include "core/SubscriptionDisposables.h"
#include "screens/profiles/CategoryEscalationGridModel.h"
#include "screens/profiles/CategoryEscalationMatrixCalculator.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <memory>
#include <optional>

class AllNotificationCategoriesRepo;
class AllNotificationProfilesRepo;
class AllSoundsRepo;
class NotificationProfileSettingsRepo;

struct HeaderState
{
    QString name;
    bool isEditing = false;
    bool operator==(const HeaderState &) const = default;
};

enum class ProfileNameChangeResult { invalidName, success, failed };

// One notification profile: its name with the rename, its deletion, and the
// escalation grid, recomputed whenever the settings, the category tree, the
// expansion or the search change. The matrix cells call the writes here;
// their outcome comes back as new settings from the repository.
class NotificationProfileDetailsVM : public QObject, public SubscriptionDisposables
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the profile details route")
    Q_PROPERTY(QString profileId READ profileIdValue CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY headerChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY headerChanged)
    Q_PROPERTY(QmlDataState gridState READ gridState NOTIFY gridChanged)
    Q_PROPERTY(bool isExpandedMode READ isExpandedMode NOTIFY gridChanged)
    Q_PROPERTY(bool isAssigningRole READ isAssigningRoleValue NOTIFY isAssigningRoleChanged)
    Q_PROPERTY(int soundsRevision READ soundsRevision NOTIFY soundsChanged)
    Q_PROPERTY(CategoryEscalationGridModel *gridModel READ gridModelObject CONSTANT)
    Q_PROPERTY(bool gridIsEmpty READ gridIsEmpty NOTIFY gridChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY gridChanged)
    // The matrix actions under way, by key: "reset:<category id>",
    // "add:<level>", "remove:<level>".
    Q_PROPERTY(QStringList busyActions READ busyActions NOTIFY busyActionsChanged)
public:
    using Grid = std::shared_ptr<const GridDataModel>;

    explicit NotificationProfileDetailsVM(QString profileId, QObject *parent = nullptr);
    ~NotificationProfileDetailsVM() override;

    const QString profileId;

    PropertyNotifier<HeaderState> headerState{this, &NotificationProfileDetailsVM::headerChanged, HeaderState{}};
    PropertyNotifier<DataState<Grid>> gridData{this, &NotificationProfileDetailsVM::gridChanged, DataState<Grid>::loading()};
    PropertyNotifier<bool> isAssigningRole{this, &NotificationProfileDetailsVM::isAssigningRoleChanged, false};
    const std::optional<QSet<QString>> &expandedCategoryIds() const { return _expandedCategoryIds; }
    const QString &searchText() const { return _searchText; }
    AllSoundsRepo &sounds() const { return *_soundsRepo; }

    QString profileIdValue() const { return profileId; }
    QString name() const { return headerState.value().name; }
    bool isEditing() const { return headerState.value().isEditing; }
    QmlDataState gridState() const { return QmlDataState::from(gridData.value()); }
    bool isExpandedMode() const { return _expandedCategoryIds.has_value(); }
    bool isAssigningRoleValue() const { return isAssigningRole.value(); }
    int soundsRevision() const { return _soundsRevision; }
    CategoryEscalationGridModel &gridModel() { return _gridModel; }
    CategoryEscalationGridModel *gridModelObject() { return &_gridModel; }
    bool gridIsEmpty() const;
    QStringList busyActions() const { return _busyActions; }

    // The matrix cells. An action is busy (busyActions) until it ends, held
    // here by what it acts on rather than by the cell that started it: rows
    // move under a cell while the answer is awaited. A failure is shown here.
    Q_INVOKABLE void toggleCategory(int row);
    Q_INVOKABLE void resetCategory(const QString &categoryId);
    Q_INVOKABLE void insertLevel(int level);
    Q_INVOKABLE void removeLevel(int level);
    Q_INVOKABLE void dropRole(const QString &categoryId, int level, const QString &role);
    Q_INVOKABLE void removeRoleFromCell(const QString &categoryId, int level, const QString &role);
    Q_INVOKABLE void openDelay(const QString &categoryId, int level, int delayInSeconds);
    Q_INVOKABLE void openCategorySettings(qreal windowWidth, const QString &categoryId);
    // The profile's roles in code-unit order, for a role cell's menu.
    Q_INVOKABLE QStringList profileRoles() const;

    QCoro::Task<void> refresh();
    Q_INVOKABLE void reload() { refresh(); }
    Q_INVOKABLE void setSearchText(const QString &text);
    Q_INVOKABLE void expandAll();
    Q_INVOKABLE void collapseAll();
    void setCategoryToggleState(const QString &categoryId, CategoryHeaderState state);
    QCoro::Task<NetworkResponse<void>> resetSettingsToParent(QString categoryId);
    QCoro::Task<bool> addEscalation(int level);
    QCoro::Task<bool> deleteEscalation(int level);
    QCoro::Task<void> assignRole(QString categoryId, int level, QString role);
    QCoro::Task<bool> unassignRole(QString categoryId, int level, QString role);
    Q_INVOKABLE void editProfileName();
    QCoro::Task<ProfileNameChangeResult> saveProfileName(std::optional<QString> name);
    QCoro::Task<NetworkResponse<void>> deleteProfile();

    // The name of the sound an id stands for, "?" without sounds; null
    // while the sounds load.
    Q_INVOKABLE QVariant soundName(const QString &soundId) const;

    // The screen's title and delete button.
    Q_INVOKABLE void saveProfileNameFromScreen(const QString &name);
    Q_INVOKABLE void showDeleteConfirmation();

    void dispose() override;

signals:
    void headerChanged();
    void gridChanged();
    void isAssigningRoleChanged();
    void soundsChanged();
    // The outcome of a rename from the screen, for its message.
    void profileNameSaved(int result);
    void busyActionsChanged();

private:
    void _onProfileSettings(const DataState<NotificationProfileSettingsDto> &state);
    void _onCategoriesUpdate();
    void _localUiRefresh(const NotificationProfileSettingsDto &settings);
    void _recompute();
    // False when the action is under way already.
    bool _startAction(const QString &key);
    void _endAction(const QString &key);

    std::shared_ptr<NotificationProfileSettingsRepo> _settingsRepo;
    std::shared_ptr<AllNotificationProfilesRepo> _profilesRepo;
    std::shared_ptr<AllSoundsRepo> _soundsRepo;
    std::shared_ptr<AllNotificationCategoriesRepo> _categoriesRepo;
    CategoryEscalationMatrixCalculator _calculator;
    CategoryEscalationGridModel _gridModel;
    std::optional<QSet<QString>> _expandedCategoryIds;
    QString _searchText;
    quint64 _categoriesListener = 0;
    quint64 _soundsListener = 0;
    int _soundsRevision = 0;
    QStringList _busyActions;
    // Role assignments under way: the spinner stays until the last ends.
    int _assigningRoles = 0;
    // The level count last logged as too large.
    std::int64_t _cappedLevelCount = 0;
    bool _disposed = false;
};
