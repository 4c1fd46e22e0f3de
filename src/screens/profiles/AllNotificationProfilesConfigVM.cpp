/*
 * Drives a list of profiles held by a shared repository, plus three flows on it: create, export
 * and import. Repository states enter through _onProfileList into list, whose listener combines
 * them with the selection into the rows for QML. The flows are coroutines: each sets a busy flag,
 * awaits the network, a dialog or a file, and must check that the view model still lives before
 * touching it again. File dialogs belong to the screen, so a flow emits a request and waits on a
 * pending completer until savePathChosen, openPathChosen or dispose completes it.
 */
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
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QSaveFile>
#include <QStringDecoder>
#include <QThreadPool>
#include <QUrl>
#include <qcorofuture.h>

namespace {

const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}

// Runs on a pool thread: touches nothing but the file and its own values.
ImportFileData readImportFileNow(const QString &path)
{
    using Outcome = ImportFileData::Outcome;
    const qint64 limit = AllNotificationProfilesConfigVM::maxImportFileBytes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {Outcome::unreadable, {}, file.errorString()};
    // Refuses by the reported size first, so a huge file costs no read.
    if (file.size() > limit)
        return {Outcome::tooLarge, {}, {}};
    // One byte past the limit tells a file that grew, or a device without a
    // size, from one that fits.
    const QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return {Outcome::unreadable, {}, file.errorString()};
    // A file of exactly 5242880 bytes passes; with one byte more the read returns 5242881 bytes
    // and it is refused.
    if (bytes.size() > limit)
        return {Outcome::tooLarge, {}, {}};
    // Stateless makes the decoder treat the bytes as the whole text, so a character cut off at the
    // end counts as an error instead of waiting for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return {Outcome::unreadable, {}, QStringLiteral("not UTF-8 text")};
    return {Outcome::read, std::move(text), {}};
}

QFuture<ImportFileData> startImportFileRead(const QString &path)
{
    // Shared: this Qt's thread pool takes only copyable work.
    auto promise = std::make_shared<QPromise<ImportFileData>>();
    QFuture<ImportFileData> future = promise->future();
    promise->start();
    // The work owns its promise and path, so it can finish after the caller and the view model are
    // gone.
    QThreadPool::globalInstance()->start([promise, path] {
        promise->addResult(readImportFileNow(path));
        promise->finish();
    });
    return future;
}

} // namespace

int NotificationProfileItemModel::compareTo(const NotificationProfileItemModel &other) const
{
    // "Profile 2" comes before "Profile 10". The id takes no part, so two profiles with the same
    // name compare as equal.
    return naturalCompare(name, other.name);
}

AllNotificationProfilesConfigVM::AllNotificationProfilesConfigVM(QObject *parent)
    : QObject(parent), _repo(AllNotificationProfilesRepo::acquire())
{
    // Registered before the first state is fed in below, so that state already reaches the rows.
    list.notifier().addListener(this, [this] {
        _publishRows();
        emit profilesChanged();
    });
    // Takes over what the repository holds now; the subscription after it brings the later states.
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
    // Called by the destructor as well as by the owner, so a second call must not release the
    // repository again.
    if (_disposed)
        return;
    // Set before the picks are completed below: a flow that resumes from one sees the flag and
    // stops without touching the list or the screen.
    _disposed = true;
    SubscriptionDisposables::dispose();
    _repo->release();
    list.dispose();
    // Completed as cancelled, so that a flow waiting for the dialog ends instead of staying
    // suspended.
    if (auto pick = std::exchange(_pendingSavePick, nullptr))
        pick->complete(std::nullopt);
    if (auto pick = std::exchange(_pendingOpenPick, nullptr))
        pick->complete(std::nullopt);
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
    // Ids that are no longer listed leave the selection, so an export never asks for a profile
    // known to be gone. This comes before list.set, whose listener builds the rows from the
    // selection.
    _selection.intersect(listed);
    list.set(rows);
}

void AllNotificationProfilesConfigVM::refresh()
{
    _repo->refresh();
}

void AllNotificationProfilesConfigVM::toggleSelect(const QString &id)
{
    // remove returns false when the id was not selected, and only then is it inserted.
    if (!_selection.remove(id))
        _selection.insert(id);
    // The selection is not part of the list's state, so its listener does not run and the rows
    // must be published here.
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
    // Without a loaded list no name counts as taken, and the plain default name is tried.
    if (const auto &rows = list.state().data()) {
        for (const auto &row : *rows)
            taken.insert(row.name);
    }
    // Tries the default name, then the name with " 1", " 2" and so on up to " 107". If the plain
    // name and " 1" are taken, " 2" is sent.
    for (int n = 0; n < 108; ++n) {
        const QString candidate = n == 0 ? base : base + QLatin1Char(' ') + QString::number(n);
        if (taken.contains(candidate))
            continue;
        // The local pointer keeps the repository alive during the request, even if the view model
        // goes away.
        auto repo = _repo;
        co_return co_await repo->createNewProfile(candidate);
    }
    // All candidates are taken: answers with HTTP's conflict status without asking the server.
    co_return NetworkResponse<QString>(false, 409);
}

QCoro::Task<ExportResult> AllNotificationProfilesConfigVM::exportSelectedProfiles(PathPicker pickSavePath)
{
    // A copy, so selecting or deselecting while the export runs does not change what was asked
    // for.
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
    // The data is fetched before the path is asked for, so a refused request never brings up a
    // save dialog.
    const QByteArray data = answer.rawBytes();
    const std::optional<QString> path = co_await pickSavePath();
    if (!path)
        co_return ExportResult::cancelled;
    // An empty path means the dialog named no local file, which is a failure; no path at all means
    // the user cancelled.
    if (path->isEmpty())
        co_return ExportResult::failure;
    // Every step of the write is checked: a full disk or a folder without
    // write access is a failure, not a saved file.
    QSaveFile file(*path);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so an existing
    // file keeps its content if a step fails. The checks stop at the first failing step.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    if (!written) {
        Logger::instance().logError(file.errorString(), QStringLiteral("Failed to save exported profiles"));
        co_return ExportResult::failure;
    }
    Logger::instance().log(QStringLiteral("Notification profiles saved to {fileName}"), {*path});
    // The file is saved whether or not the view model still lives; only clearing the selection
    // needs it.
    if (self && !_disposed) {
        _selection.clear();
        _publishRows();
        emit profilesChanged();
    }
    co_return ExportResult::success;
}

QCoro::Task<ImportFileData> AllNotificationProfilesConfigVM::readImportFile(QString path)
{
    const QFuture<ImportFileData> reading = startImportFileRead(path);
    ImportFileData data = co_await reading;
    // Logged here, after the await, because the pool thread only returns the reason.
    if (data.outcome == ImportFileData::Outcome::unreadable)
        Logger::instance().logError(data.error, QStringLiteral("Failed to pick file for notification profile import"));
    else if (data.outcome == ImportFileData::Outcome::tooLarge)
        Logger::instance().logError(QStringLiteral("larger than %1 bytes").arg(maxImportFileBytes),
                                    QStringLiteral("Failed to pick file for notification profile import"));
    co_return data;
}

QCoro::Task<ImportResult> AllNotificationProfilesConfigVM::importProfile(QString data, bool overrideConflicts)
{
    auto repo = _repo;
    const auto answer = co_await ApiMgr::instance().notificationServiceApiClient.importNotificationProfiles(data, overrideConflicts);
    if (answer.isSuccessful()) {
        // The import changed the profiles on the server, so the list is loaded again to show them.
        repo->refresh();
        co_return ImportResult::success;
    }
    if (answer.statusCode() == 400)
        co_return ImportResult::badData;
    if (answer.statusCode() == 409)
        co_return ImportResult::conflict;
    co_return ImportResult::failure;
}

// Sets both flags at once; a caller that means to change one passes the other's present value.
void AllNotificationProfilesConfigVM::_setBusy(bool exporting, bool busy)
{
    _isExporting = exporting;
    _isBusy = busy;
    emit busyChanged();
}

void AllNotificationProfilesConfigVM::createFromScreen()
{
    // The task runs at once up to its first suspension, so the busy flag is set before this
    // returns and a second tap finds a flow running.
    if (!_anyFlowRuns())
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
    // The body is the new profile's id, which opens its details directly.
    if (response.success && response.body && !response.body->isEmpty())
        NavigationMgr::instance().goToNotificationProfileDetails(*response.body);
    _setBusy(_isExporting, false);
}

QCoro::Task<std::optional<QString>> AllNotificationProfilesConfigVM::_pickFromScreen(bool save)
{
    std::shared_ptr<Completer<std::optional<QString>>> &pending = save ? _pendingSavePick : _pendingOpenPick;
    // At most one pick of each kind waits. An earlier one ends as cancelled, since its member is
    // about to be overwritten and nothing could complete it afterwards.
    if (auto earlier = std::exchange(pending, nullptr))
        earlier->complete(std::nullopt);
    auto pick = std::make_shared<Completer<std::optional<QString>>>();
    // Stored before the folder is awaited and the request emitted, so that dispose and the
    // dialog's answer both find it.
    pending = pick;
    QPointer<AllNotificationProfilesConfigVM> self(this);
    const QString folder = co_await PathProviderMgr::instance().getAppDocumentsPath();
    if (!self || _disposed)
        co_return std::nullopt;
    const QUrl url = QUrl::fromLocalFile(folder);
    if (save)
        emit saveFileRequested(url);
    else
        emit openFileRequested(url);
    // Waits on the local pointer, because the member is emptied as soon as the answer arrives.
    co_return co_await pick->future();
}

QCoro::Task<std::optional<QString>> AllNotificationProfilesConfigVM::_pickSavePathFromScreen()
{
    QPointer<AllNotificationProfilesConfigVM> self(this);
    const std::optional<QString> path = co_await _pickFromScreen(true);
    if (!self || _disposed)
        co_return std::nullopt;
    // Only an existing file needs the question. Cancel, the empty failure path and a new file name
    // pass through unchanged.
    if (!path || path->isEmpty() || !QFileInfo::exists(*path))
        co_return path;
    // The screen's save dialog is told not to ask (the style's own dialog
    // cannot): the question is asked here, the same on every desktop.
    const bool replace = co_await askReplaceFile(QFileInfo(*path).fileName());
    // Refusing to replace counts as cancelling, so the export ends without a message and the
    // selection stays.
    if (!self || _disposed || !replace)
        co_return std::nullopt;
    co_return path;
}

namespace {

// Nothing for a cancelled dialog; an empty path for an answer that names no
// file here. Qt's own dialog answers a typed name as a bare path, without
// the file scheme.
std::optional<QString> chosenPath(const QUrl &url)
{
    if (url.isEmpty())
        return std::nullopt;
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme().isEmpty() && QDir::isAbsolutePath(url.path()))
        return url.path();
    Logger::instance().logError(url.toString(), QStringLiteral("The file dialog named no file on this computer"));
    return QString();
}

} // namespace

void AllNotificationProfilesConfigVM::savePathChosen(const QUrl &url)
{
    // The member is emptied before completing, since completing can resume the flow. An answer
    // with no pick waiting is ignored.
    if (auto pick = std::exchange(_pendingSavePick, nullptr))
        pick->complete(chosenPath(url));
}

void AllNotificationProfilesConfigVM::openPathChosen(const QUrl &url)
{
    if (auto pick = std::exchange(_pendingOpenPick, nullptr))
        pick->complete(chosenPath(url));
}

void AllNotificationProfilesConfigVM::exportFromScreen()
{
    if (!_anyFlowRuns())
        _tryExportSelectedProfiles();
}

QCoro::Task<void> AllNotificationProfilesConfigVM::_tryExportSelectedProfiles()
{
    QPointer<AllNotificationProfilesConfigVM> self(this);
    _setBusy(true, _isBusy);
    // Made before the co_await: GCC 12 miscompiles a capturing lambda inside one.
    const PathPicker picker = [self]() -> QCoro::Task<std::optional<QString>> {
        // The picker runs only after the download, by which time the view model may be gone.
        if (!self)
            co_return std::nullopt;
        co_return co_await self->_pickSavePathFromScreen();
    };
    const ExportResult result = co_await exportSelectedProfiles(picker);
    if (!self || _disposed)
        co_return;
    _setBusy(false, _isBusy);
    // A cancelled export shows nothing: the user ended it, or nothing was selected.
    if (result == ExportResult::success)
        SnackBarMessageHelper::instance().showSnackbarMessage(strings().profileExportedSuccessfully());
    else if (result == ExportResult::failure)
        SnackBarMessageHelper::instance().showSnackbarError(strings().failedToExportProfile());
}

void AllNotificationProfilesConfigVM::importFromScreen()
{
    if (!_anyFlowRuns())
        _tryImportProfiles();
}

QCoro::Task<bool> AllNotificationProfilesConfigVM::askOverwrite()
{
    // Shared by the three callbacks and this coroutine, so it outlives whichever ends first.
    // Closing the dialog without choosing counts as no.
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

QCoro::Task<bool> AllNotificationProfilesConfigVM::askReplaceFile(QString fileName)
{
    // As in askOverwrite, only the second button gives true; cancelling and dismissing both keep
    // the existing file.
    auto answer = std::make_shared<Completer<bool>>();
    QuestionDialogVM::show({
        .title = strings().replaceFileTitle(),
        .text = strings().replaceFileQuestion(fileName),
        .firstText = strings().cancel(),
        .onFirst = [answer] { answer->complete(false); },
        .secondText = strings().replaceFile(),
        .onSecond = [answer] { answer->complete(true); },
        .secondIsDestructive = true,
        .onDismiss = [answer] { answer->complete(false); },
        .key = QStringLiteral("replaceFileDialog"),
    });
    co_return co_await answer->future();
}

// True means exactly one thing: the user agreed to overwrite and the caller should import again.
// Success and reported errors both give false.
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
        // Asked only after the first attempt. A conflict that remains after overwriting falls
        // through to the general failure, so the user is not asked in a loop.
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
    // An empty path is an answer that named no local file and gets a message; no path is a cancel
    // and passes silently.
    if (path && path->isEmpty())
        SnackBarMessageHelper::instance().showSnackbarError(strings().failedToImportProfile());
    if (path && !path->isEmpty()) {
        const ImportFileData data = co_await readImportFile(*path);
        if (!self || _disposed)
            co_return;
        // Unreadable, not UTF-8 text or too large: nothing goes to the server.
        if (data.outcome == ImportFileData::Outcome::unreadable) {
            SnackBarMessageHelper::instance().showSnackbarError(strings().failedToImportProfile());
        } else if (data.outcome == ImportFileData::Outcome::tooLarge) {
            SnackBarMessageHelper::instance().showSnackbarError(strings().importFileTooLarge());
        } else if (!data.text.isEmpty()) {
            // Reached only with text to send; an empty file ends the import without a message. The
            // first attempt never overwrites, so conflicts come back as an answer.
            const ImportResult first = co_await importProfile(data.text, false);
            if (!self || _disposed)
                co_return;
            if (co_await _handleImportDataResult(first, true)) {
                // The question may stay open for long, so the view model is checked again before
                // its members are used.
                if (!self || _disposed)
                    co_return;
                // Sends the text already read, so both attempts carry the same data even if the
                // file has changed since.
                const ImportResult second = co_await importProfile(data.text, true);
                if (!self || _disposed)
                    co_return;
                co_await _handleImportDataResult(second, false);
            }
        }
    }
    // The early returns above happen only once the view model is gone or disposed; every other
    // path ends here and frees the screen for the next flow.
    if (self && !_disposed)
        _setBusy(_isExporting, false);
}
