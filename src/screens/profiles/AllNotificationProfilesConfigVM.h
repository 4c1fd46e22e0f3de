#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "api/wire/ProfileRecords.h"
#include "core/DataState.h"
#include "core/NetworkResponse.h"
#include "core/StatefulListManager.h"
#include "core/SubscriptionDisposables.h"
#include "screens/profiles/NotificationProfileListModel.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

class AllNotificationProfilesRepo;
template <typename T>
class Completer;

// One row of the profiles list; rows sort by name, runs of digits by value.
struct NotificationProfileItemModel
{
    QString id;
    QString name;
    int compareTo(const NotificationProfileItemModel &other) const;
    bool operator==(const NotificationProfileItemModel &) const = default;
};

enum class ImportResult { success, badData, conflict, failure };

// What reading an import file gave: its text (empty for an empty file), or
// why there is none.
struct ImportFileData
{
    enum class Outcome { read, unreadable, tooLarge };
    Outcome outcome = Outcome::unreadable;
    QString text;
    QString error; // why it could not be read, for the log
};
enum class ExportResult { success, failure, cancelled };

// The profiles list: creation under the first free default name, selection,
// export of the selected profiles to a file and import from one.
class AllNotificationProfilesConfigVM : public QObject, public SubscriptionDisposables
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the profiles list route")
    Q_PROPERTY(QmlDataState dataState READ dataState NOTIFY profilesChanged)
    Q_PROPERTY(NotificationProfileListModel *profileList READ profileList CONSTANT)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY profilesChanged)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY busyChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY busyChanged)
public:
    // A chosen file path, none when the user cancelled.
    using PathPicker = std::function<QCoro::Task<std::optional<QString>>()>;

    explicit AllNotificationProfilesConfigVM(QObject *parent = nullptr);
    ~AllNotificationProfilesConfigVM() override;

    StatefulListManager<NotificationProfileItemModel> list;
    const QSet<QString> &selection() const { return _selection; }

    QmlDataState dataState() const { return QmlDataState::from(list.state()); }
    NotificationProfileListModel *profileList() { return &_rows; }
    const NotificationProfileListModel &rows() const { return _rows; }
    int selectedCount() const { return int(_selection.size()); }
    bool isExporting() const { return _isExporting; }
    bool isBusy() const { return _isBusy; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleSelect(const QString &id);
    // A tap: opens the profile while nothing is selected, else toggles it.
    Q_INVOKABLE void tapProfile(const QString &id);

    QCoro::Task<NetworkResponse<QString>> createNewProfile();
    QCoro::Task<ExportResult> exportSelectedProfiles(PathPicker pickSavePath);
    QCoro::Task<ImportResult> importProfile(QString data, bool overrideConflicts = false);
    // A profile file is small: a larger file is refused before it is read.
    static constexpr qint64 maxImportFileBytes = 5 * 1024 * 1024;
    // Reads the file as UTF-8 text on a pool thread, so a slow or large file
    // never holds the screen.
    static QCoro::Task<ImportFileData> readImportFile(QString path);

    // The screen: each runs the flow with the messages and progress.
    Q_INVOKABLE void createFromScreen();
    Q_INVOKABLE void exportFromScreen();
    Q_INVOKABLE void importFromScreen();
    // The screen's file dialogs answer the requests below; "" for cancel.
    Q_INVOKABLE void savePathChosen(const QUrl &url);
    Q_INVOKABLE void openPathChosen(const QUrl &url);
    // How the conflict question was answered.
    QCoro::Task<bool> askOverwrite();
    // Whether the user lets the export replace the file of that name.
    QCoro::Task<bool> askReplaceFile(QString fileName);

    void dispose() override;

signals:
    void profilesChanged();
    void busyChanged();
    // The add button should draw attention (an empty list).
    void animateProfileButton();
    void saveFileRequested(const QUrl &folder);
    void openFileRequested(const QUrl &folder);

private:
    void _onProfileList(const DataState<std::vector<NotificationProfileDescriptionDto>> &state);
    QCoro::Task<void> _tryCreateNewProfile();
    QCoro::Task<void> _tryExportSelectedProfiles();
    QCoro::Task<void> _tryImportProfiles();
    QCoro::Task<bool> _handleImportDataResult(ImportResult result, bool allowConflictQuestion);
    QCoro::Task<std::optional<QString>> _pickFromScreen(bool save);
    QCoro::Task<std::optional<QString>> _pickSavePathFromScreen();
    void _setBusy(bool exporting, bool busy);
    void _publishRows();
    // Create, import and export each run alone: no flow starts while another runs.
    bool _anyFlowRuns() const { return _isExporting || _isBusy; }

    std::shared_ptr<AllNotificationProfilesRepo> _repo;
    QSet<QString> _selection;
    NotificationProfileListModel _rows;
    // The export's save dialog and the import's open dialog answer apart.
    std::shared_ptr<Completer<std::optional<QString>>> _pendingSavePick;
    std::shared_ptr<Completer<std::optional<QString>>> _pendingOpenPick;
    bool _isExporting = false;
    bool _isBusy = false;
    bool _disposed = false;
};
