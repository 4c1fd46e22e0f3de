/*
 * Joins two sources for one notification: the repository's details, converted into action options,
 * and the content view model, whose first result with data unlocks the actions. A button press
 * runs through _press() to _sendStatus(), which has the notification marked viewed before it sends
 * the new status. These coroutines can resume after the screen has gone, so past a wait they use
 * locals or first check that the object is still there. dispose() ends the subscriptions and gives
 * the repository back.
 */
#include "screens/notificationdetails/NotificationDetailsVM.h"

#include "api/ApiMgr.h"
#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/NavigationMgr.h"
#include "core/LocalizationHelper.h"
#include "core/LocalizationInitializer.h"
#include "pipeline/ViewedNotificationsMgr.h"
#include "repositories/SpecificNotificationActionOptionsRepo.h"
#include "screens/notificationcontent/NotificationContentVM.h"

#include <QPointer>

namespace {

const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}

const UserActionOptionsModel &noOptions()
{
    // Static because _options() returns a reference, which must stay valid after the call.
    static const UserActionOptionsModel none;
    return none;
}

} // namespace

NotificationDetailsVM::NotificationDetailsVM(NotificationDetailsArgs args, QObject *parent)
    : QObject(parent), _args(std::move(args))
{
    actionOptions.addListener(this, [this] { emit actionOptionsChanged(); });
    _repo = SpecificNotificationActionOptionsRepo::acquire(_args.notificationId);
    _repoListener = _repo->detailsState.addListener(this, [this] { _convertOptions(); });
    // Takes over what the repository already holds, without waiting for its next change.
    _convertOptions();
    _content = std::make_unique<NotificationContentVM>(
        _args, [this](const DataState<NotificationDataContainer> &state) { onDataResult(state.hasData()); });
}

NotificationDetailsVM::~NotificationDetailsVM()
{
    // dispose() returns at once when it has already run, so an earlier explicit call does no harm.
    dispose();
}

const UserActionOptionsModel &NotificationDetailsVM::_options() const
{
    const auto &data = actionOptions.value().data();
    return data ? *data : noOptions();
}

bool NotificationDetailsVM::isSpecificLocationRequired() const
{
    const auto &state = actionOptions.value();
    // Held data wins over an error: while there are options, neither this nor errorText() reports
    // a failure.
    return !state.hasData() && state.hasError()
           && state.statusCode() == SpecificNotificationActionOptionsRepo::allLevelsStatusCode;
}

QString NotificationDetailsVM::errorText() const
{
    const auto &state = actionOptions.value();
    if (state.hasData() || !state.hasError())
        return {};
    return LocalizationHelper::getDisplayErrorFromState(state);
}

void NotificationDetailsVM::_convertOptions()
{
    if (_disposed || !_repo)
        return;
    const DataState<NotificationDetailsDto> &state = _repo->detailsState.value();
    if (!state.hasData()) {
        // Only loading: keep what is shown (a reload carries the old data anyway).
        if (state.hasError())
            actionOptions.setValue(DataState<UserActionOptionsModel>::withError(state.error(), state.statusCode()));
        return;
    }
    const NotificationDetailsDto &details = *state.data();
    // Set before the options are published, so a listener of actionOptions already reads the new
    // activity.
    _isActive = details.activeState != NotificationActiveState::inactive;
    actionOptions.setValue(
        DataState<UserActionOptionsModel>::withData(UserActionOptionsModel::from(details, _args.popOnClose)));
}

void NotificationDetailsVM::onDataResult(bool hasData)
{
    if (_disposed || !hasData)
        return;
    // Never goes back to false: a later result without data leaves the actions unlocked, and the
    // signal is emitted once. The marking below is asked for again with each result that has data.
    if (!_isContentLoaded) {
        _isContentLoaded = true;
        emit contentLoadedChanged();
    }
    if (_args.isUserAction)
        ensureMarkedAsViewed();
}

QCoro::Task<NetworkResponse<void>> NotificationDetailsVM::ensureMarkedAsViewed()
{
    // Answered here without asking the manager. The failed response also makes _sendStatus() stop,
    // so no status is sent for content that was never shown.
    if (!_isContentLoaded)
        co_return NetworkResponse<void>(false, 404, strings().cannotActOnHiddenNotification());
    // Nothing to mark, but still a success, so _sendStatus() goes on to send the status.
    if (!_isActive)
        co_return NetworkResponse<void>(true, 0);
    const auto viewed = co_await ViewedNotificationsMgr::instance().ensureMarkedAsViewed(_args.notificationId);
    co_return NetworkResponse<void>(viewed.success, viewed.statusCode, viewed.error);
}

QCoro::Task<NetworkResponse<void>> NotificationDetailsVM::_sendStatus(NotificationStatus status)
{
    // Only locals after the first wait: a pressed action is still sent when
    // the screen leaves meanwhile.
    const QString id = _args.notificationId;
    const NetworkResponse<void> viewed = co_await ensureMarkedAsViewed();
    if (!viewed.success)
        co_return viewed;
    const auto answer = co_await ApiMgr::instance().notificationServiceApiClient.updateNotificationStatus(id, status);
    co_return NetworkResponse<void>::from(answer);
}

// Called directly, this and the three methods below set no busy flag and show no snackbar; the
// caller has to handle the response.
QCoro::Task<NetworkResponse<void>> NotificationDetailsVM::acceptNotification()
{
    return _sendStatus(NotificationStatus::accepted);
}

QCoro::Task<NetworkResponse<void>> NotificationDetailsVM::escalateNotification()
{
    return _sendStatus(NotificationStatus::escalatedbyuser);
}

QCoro::Task<NetworkResponse<void>> NotificationDetailsVM::resetNotification()
{
    return _sendStatus(NotificationStatus::reset);
}

QCoro::Task<NetworkResponse<void>> NotificationDetailsVM::completeNotification()
{
    return _sendStatus(NotificationStatus::completed);
}

void NotificationDetailsVM::_setBusy(int type, bool busy)
{
    // With Accept (0) running, a start of Reset (4) gives 1 | 16 = 17; when Accept ends, 17 & ~1
    // leaves 16.
    const int bits = busy ? (_busyActions | (1 << type)) : (_busyActions & ~(1 << type));
    if (bits == _busyActions)
        return;
    _busyActions = bits;
    emit busyActionsChanged();
}

QCoro::Task<void> NotificationDetailsVM::_press(int type)
{
    // A second press of a running action is dropped. Each action has its own bit, so a different
    // button still works meanwhile.
    if (_disposed || (_busyActions & (1 << type)))
        co_return;
    // Closing does not wait for the marking or look at its result, so a slow or failed request
    // cannot hold the page open.
    if (type == Close) {
        ensureMarkedAsViewed();
        if (_args.popOnClose)
            NavigationMgr::instance().goBack();
        co_return;
    }
    QString message;
    // The Accept case relies on this initial value and sets only its message.
    NotificationStatus status = NotificationStatus::accepted;
    switch (type) {
    case Accept:
        message = strings().unableToAcceptNotification();
        break;
    case Escalate:
        status = NotificationStatus::escalatedbyuser;
        message = strings().unableToEscalateNotification();
        break;
    case Reset:
        status = NotificationStatus::reset;
        message = strings().unableToResetNotification();
        break;
    case Complete:
        status = NotificationStatus::completed;
        message = strings().unableToCompleteNotification();
        break;
    default:
        co_return; // More offers nothing.
    }
    // Turns null when this object is destroyed during the wait. It has to be tested before
    // _disposed or any other member is read.
    QPointer<NotificationDetailsVM> self(this);
    _setBusy(type, true);
    const NetworkResponse<void> response = co_await _sendStatus(status);
    // A failure is the window's to tell even when the page has gone: the
    // nurse must not believe the notification is hers.
    if (!response.success)
        SnackBarMessageHelper::instance().showSnackbarErrorFromResponse(response, message);
    // A success that comes after the screen left does not navigate: that
    // would pop whatever page is shown now.
    if (!self || _disposed)
        co_return;
    _setBusy(type, false);
    // Covered meanwhile (a full-screen alert, another page): the page stays,
    // and so does the one above it.
    if (response.success && _args.popOnClose)
        NavigationMgr::instance().goBackFrom(this);
}

void NotificationDetailsVM::dispose()
{
    if (_disposed)
        return;
    // Set before the teardown, so a callback that arrives during it finds the flag and returns.
    _disposed = true;
    actionOptions.dispose();
    // The content's callback captures this object, so it is shut down here too.
    if (_content)
        _content->dispose();
    SubscriptionDisposables::dispose();
    if (_repo) {
        // The listener goes while the repository is still held; others may share the repository,
        // and it must not call back into this object.
        _repo->detailsState.removeListener(_repoListener);
        _repo->release();
        _repo.reset();
    }
}
