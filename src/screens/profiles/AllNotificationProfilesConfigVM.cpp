#include "screens/profiles/AllNotificationProfilesConfigVM.h"

#include "api/ApiMgr.h"
#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/NavigationMgr.h"
#include "core/Completer.h"
#include "core/LocalizationInitializer.h"
#include "core/Logger.h"
#include "core/PathProviderMgr.h"
#include "repositories/AllNotificationProfilesRepo.h"
#include "screens/common/NaturalCompare.h"
#include "screens/profiles/QuestionDialogVM.h"

#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>

namespace {

const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}

} // namespace

int NotificationProfileItemModel::compareTo(const NotificationProfileItemModel &other) const
{
    return naturalCompare(name, other.name);
}

AllNotificationProfilesConfigVM::AllNotificationProfilesConfigVM(QObject *parent)
    : QObject(parent), _repo(AllNotificationProfilesRepo::acquire())
{
    list.notifier().addListener(this, [this] {
        _publishRows();
        emit profilesChanged();
    });
    _onProfileList(_repo->profilesState.value());
    subscriptions.add(_repo->profilesState.stream().listen(
        this, [this](const DataState<std::vector<NotificationProfileDescriptionDto>> &s) { _onProfileList(s); }));
}

AllNotificationProfilesConfigVM::~AllNotificationProfilesConfigVM()
{
    dispose();
}

void AllNotificationProfilesConfigVM::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    SubscriptionDisposables::dispose();
    _repo->release();
    list.dispose();
    if (_pendingPick)
        _pendingPick->complete(std::nullopt);
}

void AllNotificationProfilesConfigVM::_publishRows()
{
    // Kept while a reload runs or after it failed (the list is hidden then),
    // so that the same list again changes nothing.
    const auto &rows = list.state().data();
    if (!rows)
        return;
    QList<NotificationProfileListRow> out;
    out.reserve(rows->size());
    for (const NotificationProfileItemModel &row : *rows)
        out.append({row.id, row.name, _selection.contains(row.id)});
    _rows.setItems(std::move(out));
}

void AllNotificationProfilesConfigVM::_onProfileList(const DataState<std::vector<NotificationProfileDescriptionDto>> &state)
{
    if (_disposed)
        return;
    if (state.hasError()) {
        list.setError(state.error(), state.statusCode());
        return;
    }
    if (!state.data()) {
        list.setLoading();
        return;
    }
    if (state.data()->empty())
        emit animateProfileButton();
    QList<NotificationProfileItemModel> rows;
    QSet<QString> listed;
    for (const auto &p : *state.data()) {
        rows.append({QString::fromStdString(p.id), QString::fromStdString(p.name)});
        listed.insert(rows.back().id);
    }
    _selection.intersect(listed);
    list.set(rows);
}

void AllNotificationProfilesConfigVM::refresh()
{
    _repo->refresh();
}

void AllNotificationProfilesConfigVM::toggleSelect(const QString &id)
{
    if (!_selection.remove(id))
        _selection.insert(id);
    _publishRows();
    emit profilesChanged();
}

void AllNotificationProfilesConfigVM::tapProfile(const QString &id)
{
    if (_selection.isEmpty())
        NavigationMgr::instance().goToNotificationProfileDetails(id);
    else
        toggleSelect(id);
}

QCoro::Task<NetworkResponse<QString>> AllNotificationProfilesConfigVM::createNewProfile()
{
    const QString base = strings().newProfileName();
    QSet<QString> taken;
    if (const auto &rows = list.state().data()) {
        for (const auto &row : *rows)
            taken.insert(row.name);
    }
    for (int n = 0; n < 108; ++n) {
        const QString candidate = n == 0 ? base : base + QLatin1Char(' ') + QString::number(n);
        if (taken.contains(candidate))
            continue;
        auto repo = _repo;
        co_return co_await repo->createNewProfile(candidate);
    }
    co_return NetworkResponse<QString>(false, 409);
}

QCoro::Task<ExportResult> AllNotificationProfilesConfigVM::exportSelectedProfiles(PathPicker pickSavePath)
{
    const QStringList ids(_selection.begin(), _selection.end());
    if (ids.isEmpty())
        co_return ExportResult::cancelled;
    QPointer<AllNotificationProfilesConfigVM> self(this);
    auto repo = _repo;
    const auto answer = co_await ApiMgr::instance().notificationServiceApiClient.exportNotificationProfiles(ids);
    if (!answer.isSuccessful()) {
        repo->refresh();
        co_return ExportResult::failure;
    }
    const QByteArray data = answer.rawBytes();
    const std::optional<QString> path = co_await pickSavePath();
    if (!path || path->isEmpty())
        co_return ExportResult::cancelled;
    // Every step of the write is checked: a full disk or a folder without
    // write access is a failure, not a saved file.
    QSaveFile file(*path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    if (!written) {
        Logger::instance().logError(file.errorString(), QStringLiteral("Failed to save exported profiles"));
        co_return ExportResult::failure;
    }
    Logger::instance().log(QStringLiteral("Notification profiles saved to {fileName}"), {*path});
    if (self && !_disposed) {
        _selection.clear();
        emit profilesChanged();
    }
    co_return ExportResult::success;
}

std::optional<QString> AllNotificationProfilesConfigVM::readImportFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Logger::instance().logError(file.errorString(), QStringLiteral("Failed to pick file for notification profile import"));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        Logger::instance().logError(file.errorString(), QStringLiteral("Failed to pick file for notification profile import"));
        return std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        Logger::instance().logError(QStringLiteral("not UTF-8 text"),
                                    QStringLiteral("Failed to pick file for notification profile import"));
        return std::nullopt;
    }
    return text;
}

QCoro::Task<ImportResult> AllNotificationProfilesConfigVM::importProfile(QString data, bool overrideConflicts)
{
    auto repo = _repo;
    const auto answer = co_await ApiMgr::instance().notificationServiceApiClient.importNotificationProfiles(data, overrideConflicts);
    if (answer.isSuccessful()) {
        repo->refresh();
        co_return ImportResult::success;
    }
    if (answer.statusCode() == 400)
        co_return ImportResult::badData;
    if (answer.statusCode() == 409)
        co_return ImportResult::conflict;
    co_return ImportResult::failure;
}

void AllNotificationProfilesConfigVM::_setBusy(bool exporting, bool busy)
{
    _isExporting = exporting;
    _isBusy = busy;
    emit busyChanged();
}

void AllNotificationProfilesConfigVM::createFromScreen()
{
    if (!_isBusy)
        _tryCreateNewProfile();
}

QCoro::Task<void> AllNotificationProfilesConfigVM::_tryCreateNewProfile()
{
    QPointer<AllNotificationProfilesConfigVM> self(this);
    _setBusy(_isExporting, true);
    const auto response = co_await createNewProfile();
    if (!self || _disposed)
        co_return;
    SnackBarMessageHelper::instance().handleNetworkResponse(response);
    if (response.success && response.body && !response.body->isEmpty())
        NavigationMgr::instance().goToNotificationProfileDetails(*response.body);
    _setBusy(_isExporting, false);
}

QCoro::Task<std::optional<QString>> AllNotificationProfilesConfigVM::_pickFromScreen(bool save)
{
    if (_pendingPick)
        _pendingPick->complete(std::nullopt);
    auto pick = std::make_shared<Completer<std::optional<QString>>>();
    _pendingPick = pick;
    QPointer<AllNotificationProfilesConfigVM> self(this);
    const QString folder = co_await PathProviderMgr::instance().getAppDocumentsPath();
    if (!self || _disposed)
        co_return std::nullopt;
    const QUrl url = QUrl::fromLocalFile(folder);
    if (save)
        emit saveFileRequested(url);
    else
        emit openFileRequested(url);
    co_return co_await pick->future();
}

void AllNotificationProfilesConfigVM::savePathChosen(const QUrl &url)
{
    if (auto pick = std::exchange(_pendingPick, nullptr))
        pick->complete(url.isEmpty() ? std::nullopt : std::optional<QString>(url.toLocalFile()));
}

void AllNotificationProfilesConfigVM::openPathChosen(const QUrl &url)
{
    savePathChosen(url);
}

void AllNotificationProfilesConfigVM::exportFromScreen()
{
    if (!_isExporting)
        _tryExportSelectedProfiles();
}

QCoro::Task<void> AllNotificationProfilesConfigVM::_tryExportSelectedProfiles()
{
    QPointer<AllNotificationProfilesConfigVM> self(this);
    _setBusy(true, _isBusy);
    // Made before the co_await: GCC 12 miscompiles a capturing lambda inside one.
    const PathPicker picker = [self]() -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        co_return co_await self->_pickFromScreen(true);
    };
    const ExportResult result = co_await exportSelectedProfiles(picker);
    if (!self || _disposed)
        co_return;
    _setBusy(false, _isBusy);
    if (result == ExportResult::success)
        SnackBarMessageHelper::instance().showSnackbarMessage(strings().profileExportedSuccessfully());
    else if (result == ExportResult::failure)
        SnackBarMessageHelper::instance().showSnackbarError(strings().failedToExportProfile());
}

void AllNotificationProfilesConfigVM::importFromScreen()
{
    if (!_isBusy)
        _tryImportProfiles();
}

QCoro::Task<bool> AllNotificationProfilesConfigVM::askOverwrite()
{
    auto answer = std::make_shared<Completer<bool>>();
    QuestionDialogVM::show({
        .title = strings().importConflictTitle(),
        .text = strings().importConflictQuestion(),
        .firstText = strings().cancel(),
        .onFirst = [answer] { answer->complete(false); },
        .secondText = strings().overwrite(),
        .onSecond = [answer] { answer->complete(true); },
        .secondIsDestructive = true,
        .onDismiss = [answer] { answer->complete(false); },
        .key = QStringLiteral("importConflictDialog"),
    });
    co_return co_await answer->future();
}

QCoro::Task<bool> AllNotificationProfilesConfigVM::_handleImportDataResult(ImportResult result, bool allowConflictQuestion)
{
    QPointer<AllNotificationProfilesConfigVM> self(this);
    if (!self || _disposed)
        co_return false;
    switch (result) {
    case ImportResult::success:
        co_return false;
    case ImportResult::badData:
        SnackBarMessageHelper::instance().showSnackbarError(strings().invalidProfileData());
        co_return false;
    case ImportResult::conflict:
        if (allowConflictQuestion)
            co_return co_await askOverwrite();
        [[fallthrough]];
    case ImportResult::failure:
        SnackBarMessageHelper::instance().showSnackbarError(strings().failedToImportProfile());
        co_return false;
    }
    co_return false;
}

QCoro::Task<void> AllNotificationProfilesConfigVM::_tryImportProfiles()
{
    QPointer<AllNotificationProfilesConfigVM> self(this);
    _setBusy(_isExporting, true);
    const std::optional<QString> path = co_await _pickFromScreen(false);
    if (!self || _disposed)
        co_return;
    if (path && !path->isEmpty()) {
        const std::optional<QString> data = readImportFile(*path);
        if (!data) {
            // Unreadable, or not UTF-8 text: nothing goes to the server.
            SnackBarMessageHelper::instance().showSnackbarError(strings().invalidProfileData());
        } else if (!data->isEmpty()) {
            const ImportResult first = co_await importProfile(*data, false);
            if (!self || _disposed)
                co_return;
            if (co_await _handleImportDataResult(first, true)) {
                if (!self || _disposed)
                    co_return;
                const ImportResult second = co_await importProfile(*data, true);
                if (!self || _disposed)
                    co_return;
                co_await _handleImportDataResult(second, false);
            }
        }
    }
    if (self && !_disposed)
        _setBusy(_isExporting, false);
}
