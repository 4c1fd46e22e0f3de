#include "screens/fullscreen/FullscreenNotificationVM.h"

#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "pipeline/FullscreenHandOver.h"
#include "pipeline/NotificationComparerHelper.h"
#include "pipeline/ViewedNotificationsMgr.h"
#include "repositories/NotificationConverter.h"
#include "repositories/UserNotificationsRepo.h"

#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

const QString fullscreenPath = QStringLiteral("/fullscreen");

// The most urgent first.
FullscreenNotificationVM::Pages pagesOf(QList<ActiveNotificationItemModel> items)
{
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
        return NotificationComparerHelper::compareNotificationItem(a, b) < 0;
    });
    FullscreenNotificationVM::Pages list;
    list.reserve(items.size());
    for (const ActiveNotificationItemModel &item : items)
        list.append({.id = item.id, .categoryId = item.categoryId, .notificationType = item.notificationType});
    return list;
}

} // namespace

FullscreenNotificationVM::FullscreenNotificationVM(QObject *parent)
    : QObject(parent), _repo(UserNotificationsRepo::acquire())
{
    pages.addListener(this, [this] {
        if (pages.value().hasData())
            _showPages(*pages.value().data());
        emit pagesChanged();
    });
    _listener = _repo->notificationsState.addListener(this, [this] { _onNotifications(); });
    _handOverListener = FullscreenHandOver::instance().addListener(
        [this](const MyNotificationDto &notification) { _onHandedOver(notification); });
    for (const Stream<QString> &gone : {_repo->onNotificationRemoved(), _repo->onNotificationAccepted()})
        _subscriptions.add(gone.listen(this, [this](const QString &id) { _forgetHandedOver(id); }));
    _onNotifications();
    // An empty list at creation is left to the view, once it is shown: going
    // back now would be inside the router's push of this very view.
    _started = true;
}

FullscreenNotificationVM::~FullscreenNotificationVM()
{
    dispose();
}

void FullscreenNotificationVM::_onNotifications()
{
    if (!_repo)
        return;
    const DataState<UserNotificationsData> &state = _repo->notificationsState.value();
    // Held lists stay shown through a reload and its failure.
    if (!state.hasData()) {
        // An alert rings while the list loads or fails: its page shows it,
        // loading its own content and actions, rather than a bare error.
        if (!_handedOver.isEmpty())
            pages.setValue(DataState<Pages>::withData(pagesOf(_handedOver)));
        else if (state.isLoading())
            pages.setValue(DataState<Pages>::loading());
        else if (state.hasError())
            pages.setValue(DataState<Pages>::withError(state.error(), state.statusCode()));
        return;
    }
    // The list has every alert the broker delivered for the user.
    _handedOver.clear();
    const Pages list = pagesOf(state.data()->activeNotifications().values());
    pages.setValue(DataState<Pages>::withData(list));
    if (list.isEmpty() && _started)
        closeIfEmpty();
}

void FullscreenNotificationVM::_onHandedOver(const MyNotificationDto &notification)
{
    if (!_repo || _repo->notificationsState.value().hasData())
        return;
    ActiveNotificationItemModel item = NotificationConverter::myNotificationDtoToActiveItemModel(notification);
    // Delivered again: its latest copy.
    _handedOver.removeIf([&](const ActiveNotificationItemModel &held) { return held.id == item.id; });
    _handedOver.append(std::move(item));
    _onNotifications();
}

void FullscreenNotificationVM::_forgetHandedOver(const QString &id)
{
    if (_repo && _handedOver.removeIf([&](const ActiveNotificationItemModel &held) { return held.id == id; }) > 0)
        _onNotifications();
}

void FullscreenNotificationVM::_showPages(const Pages &list)
{
    // Read before the model changes: the carousel moves by itself while its
    // pages come and go (off a page that leaves, to the one before it), and
    // those moves are not the user's choice.
    int index = currentIndexValue.value();
    const std::optional<QString> shown = _currentId;
    _applyingPages = true;
    _model.setItems(list);
    _applyingPages = false;
    if (list.isEmpty())
        return;
    const auto positionOf = [&](const QString &id) {
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).id == id)
                return i;
        }
        return -1;
    };
    if (!shown) {
        index = std::clamp(index, 0, int(list.size()) - 1);
    } else if (const int position = positionOf(*shown); position >= 0) {
        index = position;
    } else {
        // The notification shown has left: stay at the position, within the
        // list, which brings the next one into view.
        index = std::clamp(index, 0, int(list.size()) - 1);
    }
    _currentId = list.at(index).id;
    currentIndexValue.setValue(index);
}

void FullscreenNotificationVM::refresh()
{
    if (_repo)
        _repo->queueNotificationRefresh();
}

void FullscreenNotificationVM::onPageChanged(int index, bool byUser)
{
    const auto &state = pages.value();
    if (_applyingPages || !state.hasData() || index < 0 || index >= state.data()->size())
        return;
    const Pages &list = *state.data();
    if (byUser) {
        const int previous = currentIndexValue.value();
        if (previous >= 0 && previous < list.size())
            _markViewed(list.at(previous).id);
        _markViewed(list.at(index).id);
    }
    _currentId = list.at(index).id;
    currentIndexValue.setValue(index);
}

void FullscreenNotificationVM::onBack()
{
    if (_currentId)
        _markViewed(*_currentId);
    NavigationMgr::instance().goBack();
}

void FullscreenNotificationVM::closeIfEmpty()
{
    const auto &state = pages.value();
    if (_closed || !_repo || !state.hasData() || !state.data()->isEmpty())
        return;
    AppRouter &router = NavigationMgr::instance().router();
    if (router.currentUri().path() != fullscreenPath) {
        // Under another page: looks again whenever the location changes,
        // after the navigation that may have shown the view again.
        if (!_watchingLocation) {
            _watchingLocation = connect(&router, &AppRouter::locationChanged, this, [this] {
                QTimer::singleShot(0, this, &FullscreenNotificationVM::closeIfEmpty);
            });
        }
        return;
    }
    _closed = true;
    // Dialogs opened over the view go with it: their subject is gone too, and
    // going back would only have closed the top one.
    if (!router.popRootPage(fullscreenPath))
        NavigationMgr::instance().goBack();
}

void FullscreenNotificationVM::_markViewed(const QString &id)
{
    // Not waited for: the mark is sent once in the background.
    ViewedNotificationsMgr::instance().ensureMarkedAsViewed(id);
}

void FullscreenNotificationVM::dispose()
{
    if (!_repo)
        return;
    _repo->notificationsState.removeListener(_listener);
    FullscreenHandOver::instance().removeListener(_handOverListener);
    _subscriptions.dispose();
    std::exchange(_repo, nullptr)->release();
    pages.dispose();
    currentIndexValue.dispose();
}
